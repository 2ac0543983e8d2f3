// Writes small binary glTF (.glb) files for tests: accessors over one
// binary buffer, the rest of the document given as JSON.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_glb {

// Assembles a binary glTF file in memory and writes it in one go. Callers add arrays, each stored
// in one common buffer with its own view and accessor, and use the returned indices in the JSON
// they pass to write. Data has to be added before write, which copies the views and accessors as
// they stand. The constants are glTF component type codes.
inline constexpr int kFloat = 5126, kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125;

class GlbBuilder {
public:
    // Appends `values` as a buffer view and an accessor of `count` elements of `type`; returns the accessor index.
    template <class T>
    int accessor(const std::vector<T>& values, int componentType, const char* type, bool normalized = false) {
        // Types other than SCALAR, VEC2 and VEC3 count as four components, which suits VEC4.
        // Twelve floats given as VEC3 make a count of 4.
        const std::size_t components = std::string(type) == "SCALAR" ? 1 : std::string(type) == "VEC2" ? 2
                                                                       : std::string(type) == "VEC3" ? 3 : 4;
        // The byte length comes from T, so T has to match the size of componentType.
        const int view = bufferView(values.data(), values.size() * sizeof(T));
        nlohmann::json a = {{"bufferView", view}, {"componentType", componentType}, {"type", type},
                            {"count", values.size() / components}};
        if (normalized) a["normalized"] = true;
        accessors_.push_back(a);
        return static_cast<int>(accessors_.size()) - 1;
    }
    // Pads the buffer with zeros to a multiple of four before appending, so each view starts
    // aligned: after 6 bytes the next view begins at offset 8.
    int bufferView(const void* data, std::size_t bytes) {
        while (bin_.size() % 4) bin_.push_back(0);
        views_.push_back({{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}});
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin_.insert(bin_.end(), p, p + bytes);
        return static_cast<int>(views_.size()) - 1;
    }
    // The reference is for immediate edits; adding another accessor may move the array's elements
    // and leave it dangling.
    nlohmann::json& accessorJson(int i) { return accessors_[i]; }

    // `doc` holds meshes, nodes, materials, ...; buffers, views and accessors are added.
    void write(const std::string& path, nlohmann::json doc) {
        while (bin_.size() % 4) bin_.push_back(0);
        doc["asset"] = {{"version", "2.0"}};
        doc["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}}});
        doc["bufferViews"] = views_;
        doc["accessors"] = accessors_;
        std::string json = doc.dump();
        while (json.size() % 4) json.push_back(' ');
        std::vector<std::uint8_t> out;
        // Writes the low byte first whatever the host's byte order, so 2 becomes 02 00 00 00.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        u32(0x46546C67);  // "glTF"
        u32(2);
        // Total length is a 12-byte header plus 8 bytes before each chunk: 100 bytes of JSON and
        // 40 of data give 168. Both sizes already include their padding.
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin_.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        u32(0x4E4F534A);  // "JSON"
        out.insert(out.end(), json.begin(), json.end());
        u32(static_cast<std::uint32_t>(bin_.size()));
        u32(0x004E4942);  // "BIN\0"
        out.insert(out.end(), bin_.begin(), bin_.end());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
    }

private:
    std::vector<std::uint8_t> bin_;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace testing_glb
