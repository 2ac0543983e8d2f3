/*
 * Turns a glTF file into one MeshData of triangles, with node transforms applied and z mirrored.
 * read() gets the bytes through readGltfBytes, which looks over the JSON before tinygltf parses
 * it, then lets a Builder walk one named mesh, a scene's nodes or the bare meshes and collects the
 * outcome from finish(). Problems found while building are thrown as Failure, gain the mesh and
 * primitive on the way up, and become error text in read(). load() puts a mutex-guarded cache in
 * front of read() that remembers results without keeping them alive.
 */
#include "engine/scene/GltfReader.h"

#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/CheckedFile.h"
#include "engine/JsonInput.h"

namespace engine {
namespace {

// A column-major 4x4 matrix in the file's own (right-handed) space.
using Matrix = std::array<double, 16>;

// The diagonal sits at 0, 5, 10 and 15, so this reads the same by rows or by columns. It is the
// starting parent for root nodes and the transform of meshes taken without a node.
constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Gives a * b, which applies b first and a second; addNode relies on this when it passes the
// parent on the left. Element (row r, column c) is at c * 4 + r, so a translation lies in 12, 13
// and 14.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

// The node's transform relative to its parent. A full 16-element matrix wins; otherwise
// translation, rotation and scale are combined so that scale acts first and translation last, and
// a part with the wrong number of elements counts as absent.
Matrix localMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix m;
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    const auto& t = node.translation;
    const auto& r = node.rotation;
    const auto& s = node.scale;
    const double tx = t.size() == 3 ? t[0] : 0, ty = t.size() == 3 ? t[1] : 0, tz = t.size() == 3 ? t[2] : 0;
    // The quaternion is stored x, y, z, w, and (0, 0, 0, 1) is no rotation. It is used as given,
    // without normalising, so the formula below yields a pure rotation only for a unit quaternion.
    const double x = r.size() == 4 ? r[0] : 0, y = r.size() == 4 ? r[1] : 0, z = r.size() == 4 ? r[2] : 0,
                 w = r.size() == 4 ? r[3] : 1;
    const double sx = s.size() == 3 ? s[0] : 1, sy = s.size() == 3 ? s[1] : 1, sz = s.size() == 3 ? s[2] : 1;
    // Each line written here is one column in memory: a rotated axis times its scale. With a
    // quarter turn about z (z = w = 0.7071) and sx = 2, the first column is (0, 2, 0), so the x
    // axis lands on y at twice its length.
    return {(1 - 2 * (y * y + z * z)) * sx, (2 * (x * y + z * w)) * sx,     (2 * (x * z - y * w)) * sx,     0,
            (2 * (x * y - z * w)) * sy,     (1 - 2 * (x * x + z * z)) * sy, (2 * (y * z + x * w)) * sy,     0,
            (2 * (x * z + y * w)) * sz,     (2 * (y * z - x * w)) * sz,     (1 - 2 * (x * x + y * y)) * sz, 0,
            tx,                             ty,                             tz,                             1};
}

// The inverse transpose of the upper 3x3, for normals (scale does not matter:
// normals are normalised afterwards).
std::array<double, 9> normalMatrix(const Matrix& m) {
    // The letters name the 3x3 by rows, although Matrix is stored by columns, and the result is by
    // rows too, as addPrimitive multiplies it. A scale of (2, 1, 1) gives the diagonal 1, 2, 2, so
    // the normal (1, 1, 0) becomes (1, 2, 0) and stays perpendicular to the stretched surface.
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    // Cofactors of the row-major 3x3 [a b c; d e f; g h i] are the inverse transpose times the determinant.
    return {e * i - f * h, -(d * i - f * g), d * h - e * g, -(b * i - c * h), a * i - c * g,
            -(a * h - b * g), b * f - c * e, -(a * f - c * d), a * e - b * d};
}

// Only the sign matters to addPrimitive: it is negative when the transform mirrors, as a scale of
// (-1, 1, 1) does with determinant -1, while two mirrored axes cancel out.
double determinant3(const Matrix& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// A type of its own lets addMesh catch just these errors and put the mesh and primitive in front.
// Other exceptions, such as out_of_range from at(), pass it by and are caught in read().
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where an accessor's elements lie: each of `count` elements starts
// `stride` bytes after the one before, from `start`, and all of it lies
// inside both the accessor's buffer view and its buffer.
struct AccessorSpan {
    // The beginning of the whole buffer, not of the first element, which is at bytes + start. It
    // points into the model, so a span must not outlive the model or a change to its buffers.
    const unsigned char* bytes = nullptr;
    std::size_t start = 0;
    std::size_t stride = 0;
};

// Follows accessor to buffer view to buffer, checking each index before it is used, and proves
// that the elements lie inside. readFloats and readIndices do no bounds checks of their own on the
// bytes, so they must get their span here. `what` is the attribute name that leads the message.
AccessorSpan accessorSpan(const tinygltf::Model& model, const tinygltf::Accessor& a, int components, const char* what) {
    if (a.sparse.isSparse) throw Failure(std::string(what) + ": sparse accessors are not supported");
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
        throw Failure(std::string(what) + ": accessor without buffer data");
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
        throw Failure(std::string(what) + ": buffer view without a buffer");
    const auto& bytes = model.buffers[view.buffer].data;
    // An unknown component type gives a size that is not positive, and ByteStride gives the packed
    // element size when the view names no stride. Both are checked before being cast to unsigned,
    // where a negative would turn into a huge number.
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    if (size <= 0 || stride <= 0) throw Failure(std::string(what) + ": bad component type or stride");
    // Sizes as the file gives them, in 64 bits: every sum below stays far
    // from overflowing once each term is bounded by the buffer's size.
    const std::uint64_t buffer = bytes.size();
    const std::uint64_t element = std::uint64_t(size) * std::uint64_t(components);
    // The order matters: byteOffset is compared before it is subtracted, and a count of 0 is let
    // through before count - 1 could wrap. The last element needs only its own bytes, not a full
    // stride: three 12-byte elements at stride 32 end at 2 * 32 + 12 = 76, so a view of 76 bytes
    // is enough.
    const bool fits = view.byteOffset <= buffer && view.byteLength <= buffer - view.byteOffset &&
                      a.byteOffset <= view.byteLength &&
                      (a.count == 0 || (a.count - 1 <= buffer && element <= buffer &&
                                        a.byteOffset + (a.count - 1) * std::uint64_t(stride) + element <= view.byteLength));
    if (!fits) throw Failure(std::string(what) + ": accessor runs past the end of its buffer view");
    return {bytes.data(), view.byteOffset + a.byteOffset, static_cast<std::size_t>(stride)};
}

// Reads accessor `index` as `count` rows of `components` floats (integer
// components normalised when the accessor says so, as glTF defines them).
std::vector<float> readFloats(const tinygltf::Model& model, int index, int components, const char* what) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
        throw Failure(std::string(what) + ": no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = model.accessors[index];
    // The element type must match exactly, so a VEC4 is refused where three components are wanted
    // rather than cut short. Callers can therefore count on the result's size being a multiple of
    // `components`.
    if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != components)
        throw Failure(std::string(what) + ": expected " + std::to_string(components) + " components per element");
    const AccessorSpan span = accessorSpan(model, a, components, what);
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const std::size_t start = span.start, stride = span.stride;

    // Allocated only after accessorSpan has bounded the count by the buffer's size, so a count
    // invented by the file cannot ask for memory out of proportion to its data.
    std::vector<float> out(a.count * components);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = span.bytes + start + i * stride;
        for (int c = 0; c < components; ++c, p += size) {
            float v = 0;
            switch (a.componentType) {
                // memcpy because glTF data need not be aligned for a float at this address; the
                // 16-bit cases below do the same.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto s = static_cast<signed char>(*p);
                    // Signed types have one more value below zero than above: -128 / 127 is about
                    // -1.008, so it is clamped to -1. The 16-bit case does so for -32768.
                    v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = a.normalized ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                default: throw Failure(std::string(what) + ": unsupported component type");
            }
            out[i * components + c] = v;
        }
    }
    return out;
}

// Returns indices that are all below vertexCount. That check is what lets computeNormals, and
// whoever uses the mesh later, look up positions without testing each index.
std::vector<std::uint32_t> readIndices(const tinygltf::Model& model, int index, std::size_t vertexCount) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
        throw Failure("indices: no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = model.accessors[index];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        throw Failure("indices: expected unsigned integers");
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        // Unsigned ints do not fit a float exactly past 2^24: read them directly.
        if (a.type != TINYGLTF_TYPE_SCALAR) throw Failure("indices: expected one index per element");
        const AccessorSpan span = accessorSpan(model, a, 1, "indices");
        std::vector<std::uint32_t> out(a.count);
        // Reads exactly 4 bytes per element at its stride; accessorSpan was asked for one
        // component, so the last of these reads is inside the view as well.
        for (std::size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], span.bytes + span.start + i * span.stride, 4);
        for (auto i : out)
            if (i >= vertexCount) throw Failure("indices: index " + std::to_string(i) + " past the vertices");
        return out;
    }
    // A float holds every whole number up to 65535 exactly, so the 8 and 16-bit types can share
    // readFloats, which also checks for one component per element.
    std::vector<float> values = readFloats(model, index, 1, "indices");
    std::vector<std::uint32_t> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[i] = static_cast<std::uint32_t>(values[i]);
        if (out[i] >= vertexCount) throw Failure("indices: index " + std::to_string(out[i]) + " past the vertices");
    }
    return out;
}

// The file's bytes, and its JSON part checked for nesting first: the
// library walks it recursively (extras, extensions), so a file nested without
// end would run it off the stack. "" or why the file is refused.
// The library reads a negative or fractional offset, length, stride or
// count as if it were not there (0, or tightly packed): such a file is
// refused here instead, naming the field.
std::string checkByteFields(const nlohmann::json& root) {
    // A root that is no object, a list that is missing or an entry of another kind passes here
    // without a message: only fields that are present are judged, and the first bad one ends the
    // search.
    if (!root.is_object()) return {};
    const std::pair<const char*, std::vector<const char*>> lists[] = {
        {"accessors", {"byteOffset", "count", "bufferView"}},
        {"bufferViews", {"byteOffset", "byteLength", "byteStride", "buffer"}},
        {"buffers", {"byteLength"}},
    };
    for (const auto& [list, fields] : lists) {
        auto it = root.find(list);
        if (it == root.end() || !it->is_array()) continue;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& item = (*it)[i];
            if (!item.is_object()) continue;
            // The JSON parser keeps whole numbers without a sign as unsigned, so 12 passes while
            // -4, 1.5, "12" and even 12.0 do not. The message reads like "accessors[2].count:
            // expected a whole number, 0 or more, got -4".
            for (const char* field : fields)
                if (auto f = item.find(field); f != item.end() && !f->is_number_unsigned())
                    return std::string(list) + "[" + std::to_string(i) + "]." + field + ": expected a whole number, 0 or more, got " + f->dump();
        }
    }
    return {};
}

// Applies to each file by itself, the glTF file and every buffer or image it names, not to their
// sum.
constexpr std::uintmax_t kMaxGltfBytes = 256 * kMegabyte;

// Fills `bytes` with the whole file for the library to parse, and returns "" or the reason for
// refusal. The JSON is parsed here only to check it; the parsed value is then dropped.
std::string readGltfBytes(const std::string& path, bool binary, std::vector<unsigned char>& bytes) {
    // `json` is a view into `bytes`, so `bytes` must not be resized from here on.
    if (std::string error = readCheckedFile(path, kMaxGltfBytes, bytes); !error.empty()) return error;
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (binary) {
        // A binary file: a 12-byte header, then the JSON chunk's length and type.
        auto word = [&](std::size_t at) {
            std::uint32_t w = 0;
            std::memcpy(&w, bytes.data() + at, 4);
            return w;
        };
        constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
        constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
        // Anything else is not a binary glTF file: the library says so.
        if (bytes.size() < 20 || word(0) != kMagic || word(16) != kJsonChunk || word(12) > bytes.size() - 20) return {};
        // The JSON starts after the 12-byte header and the chunk's 8 bytes of length and type. The
        // test above has made sure of at least 20 bytes and that the length fits in the rest, so
        // the view cannot be cut short.
        json = json.substr(20, word(12));
    }
    JsonInput parsed = parseJsonInput(json);
    if (!parsed.ok()) return parsed.error;
    return checkByteFields(parsed.value);
}

// The files a glTF file names (buffers, images) are read by these instead of
// the library's own: a uri must stay inside the glTF file's folder (no
// absolute path, no ".." above it), and what it names must be an ordinary
// file of bounded size, so a uri naming a folder, a FIFO or /etc/passwd is
// an error, not a hang or vertex data.
struct UriFolder {
    std::filesystem::path folder;
};

bool uriFileExists(const std::string&, void*) { return true; }  // the reader below says what is wrong
std::string uriPathAsWritten(const std::string& path, void*) { return path; }  // no "~" or $VAR expansion

// Called by the library through SetFsCallbacks, with `user` being read()'s UriFolder. The folder
// is checked before the file is opened, so a path outside is never touched. Reasons are appended
// to `err`, which may already hold text or be null.
bool readUriFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto& folder = static_cast<const UriFolder*>(user)->folder;
    if (!isInsideFolder(path, folder)) {
        if (err) *err += "lies outside the glTF file's folder";
        return false;
    }
    if (std::string why = readCheckedFile(path, kMaxGltfBytes, *out); !why.empty()) {
        if (err) *err += why;
        return false;
    }
    return true;
}

// Fills the write slot of the library's callbacks. Reading a file has no need of it, so any call
// fails with a message instead of creating a file.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}

// Collects primitives from any number of addMesh and addNode calls, which finish() then hands
// over; finish() empties the builder, so it comes last and once. It holds the model by reference,
// so the model must outlive it.
class Builder {
public:
    explicit Builder(const tinygltf::Model& model) : model_(model) {}

    void addMesh(int meshIndex, const Matrix& transform) {
        const tinygltf::Mesh& mesh = model_.meshes.at(meshIndex);
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            try {
                addPrimitive(mesh.primitives[p], transform);
            } catch (const Failure& f) {
                // Adds where it happened: "no POSITION attribute" becomes "mesh 'Box' primitive 0:
                // no POSITION attribute".
                throw Failure("mesh '" + mesh.name + "' primitive " + std::to_string(p) + ": " + f.what());
            }
        }
    }

    // Adds the node's mesh and then its children, each under the product of all transforms above
    // it. A node listed under two parents is added once for each.
    void addNode(int nodeIndex, const Matrix& parent, int depth) {
        // Nothing else stops a child list that leads back to an ancestor: the depth limit turns
        // such endless recursion into a Failure. Roots start at depth 0, so a chain may be 65
        // nodes long.
        if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model_.nodes.size()) || depth > 64)
            throw Failure("bad node hierarchy");
        const tinygltf::Node& node = model_.nodes[nodeIndex];
        const Matrix world = multiply(parent, localMatrix(node));
        // Finite parts can still multiply to infinity down a chain, so the product is checked, not
        // the node's own values. This comes before the mesh is added, so the message can name the
        // node.
        for (double x : world)
            if (!std::isfinite(x)) throw Failure("node '" + node.name + "': its transform is not finite");
        if (node.mesh >= 0) {
            if (node.mesh >= static_cast<int>(model_.meshes.size())) throw Failure("node '" + node.name + "': no such mesh");
            addMesh(node.mesh, world);
        }
        for (int child : node.children) addNode(child, world, depth + 1);
    }

    MeshData finish() {
        MeshData data;
        data.primitives = std::move(primitives_);
        const float inf = std::numeric_limits<float>::infinity();
        // Starting inside out, the first vertex sets both corners. With no vertices lo.x stays
        // above hi.x, and the bounds keep MeshData's defaults instead of infinities.
        Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
        for (const MeshPrimitive& p : data.primitives)
            for (Vec3 v : p.positions) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        if (lo.x <= hi.x) {
            data.boundsMin = lo;
            data.boundsMax = hi;
        }
        return data;
    }

private:
    void addPrimitive(const tinygltf::Primitive& prim, const Matrix& m) {
        // -1 is the library's value for a mode left out, which glTF defines as triangles. A
        // skipped primitive is no error here; if nothing else is added either, read() reports that
        // there are no triangles.
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) return;  // points and lines are not drawn
        auto position = prim.attributes.find("POSITION");
        if (position == prim.attributes.end()) throw Failure("no POSITION attribute");
        const std::vector<float> pos = readFloats(model_, position->second, 3, "POSITION");
        const std::size_t n = pos.size() / 3;

        MeshPrimitive out;
        out.positions.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = pos[i * 3], y = pos[i * 3 + 1], z = pos[i * 3 + 2];
            // The transform is applied in the file's own space and z is negated last, so node
            // matrices need no conversion. The origin under a translation of (1, 2, 3) ends at (1,
            // 2, -3).
            out.positions[i] = {static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
                                static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
                                -static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])};
        }
        if (prim.indices >= 0) {
            out.indices = readIndices(model_, prim.indices, n);
        } else {
            // Without indices each three vertices in a row form a triangle; writing out 0, 1, 2,
            // ... lets the steps below treat both kinds alike.
            out.indices.resize(n);
            for (std::size_t i = 0; i < n; ++i) out.indices[i] = static_cast<std::uint32_t>(i);
        }
        // Drops a trailing part of a triangle: 8 indices become 8 / 3 * 3 = 6. The loop that swaps
        // corners depends on it, as it reaches t + 2 without a test.
        out.indices.resize(out.indices.size() / 3 * 3);
        // Mirroring z leaves the order seen by a camera looking along the
        // mirrored axis as it was; a node transform that mirrors turns it.
        if (determinant3(m) < 0)
            for (std::size_t t = 0; t < out.indices.size(); t += 3) std::swap(out.indices[t + 1], out.indices[t + 2]);

        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
            const std::vector<float> nrm = readFloats(model_, it->second, 3, "NORMAL");
            if (nrm.size() != pos.size()) throw Failure("NORMAL: not one per position");
            const auto nm = normalMatrix(m);
            out.normals.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const double x = nrm[i * 3], y = nrm[i * 3 + 1], z = nrm[i * 3 + 2];
                out.normals[i] = Vec3{static_cast<float>(nm[0] * x + nm[1] * y + nm[2] * z),
                                      static_cast<float>(nm[3] * x + nm[4] * y + nm[5] * z),
                                      -static_cast<float>(nm[6] * x + nm[7] * y + nm[8] * z)}
                                     .normalized();
            }
        } else {
            // Must come after the corners were swapped for a mirroring transform, because the
            // direction of the computed normals follows the index order.
            computeNormals(out);
        }
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
            const std::vector<float> uv = readFloats(model_, it->second, 2, "TEXCOORD_0");
            if (uv.size() != n * 2) throw Failure("TEXCOORD_0: not one per position");
            out.uvs.resize(n);
            for (std::size_t i = 0; i < n; ++i) out.uvs[i] = {uv[i * 2], uv[i * 2 + 1]};
        }
        if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
            // The accessor is looked at first because colours come with three or four components,
            // and readFloats has to be told which. Anything but VEC3 is asked for as four, so
            // other types are refused there; RGB gets an alpha of 1.
            const tinygltf::Accessor& a = model_.accessors.at(it->second);
            const int components = a.type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
            const std::vector<float> c = readFloats(model_, it->second, components, "COLOR_0");
            if (c.size() != n * components) throw Failure("COLOR_0: not one per position");
            out.colors.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                out.colors[i] = {c[i * components], c[i * components + 1], c[i * components + 2],
                                 components == 4 ? c[i * components + 3] : 1.0f};
        }
        // A negative index means the primitive names no material and keeps MeshMaterial's
        // defaults. material() tests only the upper end, so this test has to stay in front of it.
        if (prim.material >= 0) out.material = material(prim.material);
        primitives_.push_back(std::move(out));
    }

    // Flat normals, summed per vertex over the triangles that use it.
    static void computeNormals(MeshPrimitive& p) {
        p.normals.assign(p.positions.size(), Vec3{});
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            // Positions are already mirrored here. The file's triangle (0,0,0), (1,0,0), (0,1,0)
            // faces +Z; c - a = (0,1,0) crossed with b - a = (1,0,0) gives (0,0,-1), the mirrored
            // front.
            const Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                       c = p.positions[p.indices[t + 2]];
            // Counter-clockwise from the front in a left-handed space: (c - a) x (b - a) points out.
            const Vec3 n = cross(c - a, b - a);
            // The cross product is as long as twice the triangle's area and is added unscaled, so
            // large triangles weigh more at a shared vertex. A vertex used by one triangle gets
            // just that triangle's normal.
            for (int k = 0; k < 3; ++k) p.normals[p.indices[t + k]] += n;
        }
        for (Vec3& n : p.normals) n = n.normalized();
    }

    MeshMaterial material(int index) {
        if (index >= static_cast<int>(model_.materials.size())) throw Failure("no material " + std::to_string(index));
        const tinygltf::Material& src = model_.materials[index];
        MeshMaterial m;
        const auto& f = src.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            m.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                           static_cast<float>(f[3])};
        if (src.emissiveFactor.size() == 3)
            m.emissive = {static_cast<float>(src.emissiveFactor[0]), static_cast<float>(src.emissiveFactor[1]),
                          static_cast<float>(src.emissiveFactor[2]), 1};
        // Other modes, "OPAQUE" among them, leave the default in place.
        if (src.alphaMode == "MASK") m.alphaMode = AlphaMode::Mask;
        else if (src.alphaMode == "BLEND") m.alphaMode = AlphaMode::Blend;
        m.alphaCutoff = static_cast<float>(src.alphaCutoff);
        m.doubleSided = src.doubleSided;
        // The extension has no settings to read: its presence alone makes the material unlit.
        m.unlit = src.extensions.count("KHR_materials_unlit") > 0;
        if (int t = src.pbrMetallicRoughness.baseColorTexture.index; t >= 0) {
            // image() goes first because it checks the texture index against the list; sampling()
            // uses the same index unchecked.
            m.baseColorTexture = image(t);
            m.baseColorSampling = sampling(t);
        }
        return m;
    }

    // The texture's sampler; what it leaves out (or gives a value glTF does
    // not define for) stays as glTF's default: repeat, trilinear.
    TextureSampling sampling(int textureIndex) const {
        TextureSampling out;
        const int index = model_.textures[textureIndex].sampler;
        if (index < 0 || index >= static_cast<int>(model_.samplers.size())) return out;
        const tinygltf::Sampler& s = model_.samplers[index];
        using Filter = TextureSampling::Filter;
        using Wrap = TextureSampling::Wrap;
        // The glTF number is cast straight to the enum here and below, so the values of Filter and
        // Wrap must equal the glTF codes. Magnifying has only these two filters; the mipmap codes
        // apply to minFilter alone.
        if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST || s.magFilter == TINYGLTF_TEXTURE_FILTER_LINEAR)
            out.magnify = static_cast<Filter>(s.magFilter);
        switch (s.minFilter) {
            case TINYGLTF_TEXTURE_FILTER_NEAREST:
            case TINYGLTF_TEXTURE_FILTER_LINEAR:
            case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
            case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
            case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
            case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR: out.minify = static_cast<Filter>(s.minFilter); break;
            default: break;
        }
        const auto wrap = [](int code, Wrap fallback) {
            switch (code) {
                case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
                case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
                case TINYGLTF_TEXTURE_WRAP_REPEAT: return static_cast<Wrap>(code);
                default: return fallback;
            }
        };
        // The fallback is the default already in `out`, so an undefined code leaves that direction
        // unchanged.
        out.wrapU = wrap(s.wrapS, out.wrapU);
        out.wrapV = wrap(s.wrapT, out.wrapV);
        return out;
    }

    // Returns the pixels behind a texture, building them once per source image. The key is the
    // image, not the texture, so textures that differ only in their sampler share one Image.
    std::shared_ptr<const Image> image(int textureIndex) {
        if (textureIndex >= static_cast<int>(model_.textures.size())) throw Failure("no texture " + std::to_string(textureIndex));
        const int source = model_.textures[textureIndex].source;
        if (source < 0 || source >= static_cast<int>(model_.images.size()))
            throw Failure("texture " + std::to_string(textureIndex) + " has no image");
        if (auto it = images_.find(source); it != images_.end()) return it->second;
        const tinygltf::Image& src = model_.images[source];
        // The byte count must match the size exactly: 2x2 RGB needs 2 * 2 * 3 = 12 bytes. The
        // product starts as size_t so that large sides do not overflow an int.
        if (src.bits != 8 || (src.component != 3 && src.component != 4) || src.width <= 0 || src.height <= 0 ||
            src.image.size() != std::size_t(src.width) * src.height * src.component)
            throw Failure("image '" + src.name + "': expected 8-bit RGB or RGBA pixels");
        auto out = std::make_shared<Image>();
        out->width = src.width;
        out->height = src.height;
        out->format = src.component == 4 ? PixelFormat::Rgba8 : PixelFormat::Rgb8;
        out->pixels = src.image;
        images_[source] = out;
        return out;
    }

    const tinygltf::Model& model_;
    std::vector<MeshPrimitive> primitives_;
    std::map<int, std::shared_ptr<const Image>> images_;
};

}  // namespace

GltfReadResult GltfReader::read(const std::string& path, const std::string& meshName) {
    GltfReadResult result;
    // Only the exact ending ".gltf" selects the text form; every other name is read as binary.
    const bool binary = std::filesystem::path(path).extension() != ".gltf";
    std::vector<unsigned char> bytes;
    if (std::string error = readGltfBytes(path, binary, bytes); !error.empty()) {
        // Compares against readCheckedFile's wording to give a missing file its own message, so
        // the two texts have to change together.
        result.error = error == "does not exist" ? "no glTF file at " + path
                                                 : path + ": not a readable glTF file (" + error + ")";
        return result;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    const std::string baseDir = std::filesystem::path(path).parent_path().string();
    UriFolder uriFolder{baseDir};
    // The library keeps only a pointer to uriFolder, which must therefore live until loading is
    // done. The callbacks have to be set before the load calls, which read the named files.
    loader.SetFsCallbacks({&uriFileExists, &uriPathAsWritten, &readUriFile, &refuseWrite, &uriFolder});
    const auto length = static_cast<unsigned int>(bytes.size());
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, baseDir)
               : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length,
                                            baseDir);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        result.error = path + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
        return result;
    }
    try {
        Builder builder(model);
        if (!meshName.empty()) {
            int found = -1;
            std::string names;
            for (std::size_t i = 0; i < model.meshes.size(); ++i) {
                // With several meshes of one name the first wins. The loop still runs to the end,
                // since the names it gathers are listed in the error when none matches.
                if (model.meshes[i].name == meshName && found < 0) found = static_cast<int>(i);
                names += (names.empty() ? "" : ", ") + model.meshes[i].name;
            }
            if (found < 0) {
                result.error = "no mesh named '" + meshName + "' in " + path + " (meshes: " + (names.empty() ? "none" : names) + ")";
                return result;
            }
            builder.addMesh(found, kIdentity);
        } else if (!model.scenes.empty()) {
            // A default scene that is absent (-1) or out of range falls back to scene 0, which
            // exists because the list is not empty.
            const int scene = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                                  ? model.defaultScene
                                  : 0;
            for (int node : model.scenes[scene].nodes) builder.addNode(node, kIdentity, 0);
        } else {
            // Without a scene no node places the meshes, so each is added once, untransformed.
            for (std::size_t i = 0; i < model.meshes.size(); ++i) builder.addMesh(static_cast<int>(i), kIdentity);
        }
        MeshData data = builder.finish();
        if (data.primitives.empty()) {
            result.error = path + (meshName.empty() ? std::string(": no triangles in the file")
                                                    : ": mesh '" + meshName + "' has no triangles");
            return result;
        }
        result.data = std::make_shared<const MeshData>(std::move(data));
    } catch (const std::exception& e) {  // Failure, or out_of_range from a bad index
        result.error = path + ": " + e.what();
    }
    return result;
}

}  // namespace engine

namespace engine {

// Failed reads are not cached, so a file that was mended is tried again on the next call.
GltfReadResult GltfReader::load(const std::string& path, const std::string& meshName) {
    using Key = std::tuple<std::string, std::string, std::filesystem::file_time_type, std::uintmax_t>;
    static std::mutex mutex;
    // Weak pointers: the cache does not keep meshes in memory. Once the last user lets go, lock()
    // returns null and the file is read again.
    static std::map<Key, std::weak_ptr<const MeshData>> cache;
    std::error_code ec1, ec2;
    // Time and size are taken before reading. If the file changes meanwhile, the result is stored
    // under the old stamp and a later call with the new one misses it. When either query fails the
    // cache is left out and read() finds the error.
    const Key key{path, meshName, std::filesystem::last_write_time(path, ec1), std::filesystem::file_size(path, ec2)};
    if (!ec1 && !ec2) {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end())
            if (auto data = it->second.lock()) return {std::move(data), ""};
    }
    // Runs without the lock, so a slow parse does not hold up other threads. Two threads asking at
    // once may both parse the file, and the later one's entry replaces the other's.
    GltfReadResult result = read(path, meshName);
    if (result.data && !ec1 && !ec2) {
        std::lock_guard lock(mutex);
        cache[key] = result.data;
    }
    return result;
}

}  // namespace engine
