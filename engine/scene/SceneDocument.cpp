/*
 * Turns a scene's JSON and the files it includes, depth first, into one SceneDocument. readFile
 * checks and parses a file, hands its assets to AssetReader and its nodes to readNodeList, which
 * reads the nodes with their children and calls readFile again for an include. The levels share
 * one document and the stack of files being read. A problem is added to the document's errors and
 * reading goes on with the next part, so one run can report many; a file that had to be given up
 * also clears everyFileRead.
 */
#include "engine/scene/SceneDocument.h"

#include <algorithm>
#include <system_error>

#include "engine/CheckedFile.h"
#include "engine/JsonInput.h"
#include "engine/Layers.h"
#include "engine/scene/AssetReader.h"
#include "engine/ValueCodec.h"
#include "engine/ValueJson.h"
#include "engine/scene/JsonShape.h"

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Context for reading position, rotation and scale: no world exists yet while a document is read,
// so there are no nodes to refer to.
struct NoReferences : ValueContext {
    Node* node(std::string_view) const override { return nullptr; }
};

// Reading and building walk includes and nodes recursively; these bounds keep
// that recursion shallow whatever the files hold.
constexpr std::size_t kMaxIncludeDepth = 16;
constexpr std::size_t kMaxNodeDepth = 100;
// Hand-written scenes are a few hundred kilobytes at most.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

// Depth is the number of slashes: "" gives 0 and "/A/B" gives 2. This is exact because readNode
// rejects names with a '/', and it carries across includes because they pass the parent's path on.
std::size_t nodeDepth(const std::string& path) { return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }

class DocumentReader {
public:
    // Files the scene names stay in `tree`: the display root when the scene
    // lies below it (the app's data folder), else the scene file's own folder.
    DocumentReader(const fs::path& root, const fs::path& tree, SceneDocument& doc)
        : root_(root), tree_(tree), doc_(doc) {}

    // Reads one file's nodes (as children of `parentPath`) into `out`.
    void readFile(const fs::path& file, const std::string& parentPath, std::vector<NodeDecl>& out,
                  const std::string& includedFrom) {
        const std::string shown = displayPath(file, root_);
        std::error_code ec;
        // The canonical path makes two spellings of one file compare equal. The weak form accepts
        // a file that does not exist, which is reported when it is read below.
        fs::path key = fs::weakly_canonical(file, ec);
        if (ec) key = file.lexically_normal();
        // The stack holds only the files still being read, so including one file twice side by
        // side is allowed; only a file that leads back to itself is a cycle.
        for (const fs::path& open : stack_)
            if (open == key) {
                doc_.errors.push_back(includedFrom + ": include cycle: " + shown + " includes itself");
                doc_.everyFileRead = false;
                return;
            }
        // The scene file itself comes with an empty `includedFrom` and is exempt; only includes
        // are held to the folder.
        if (!includedFrom.empty() && !isInsideFolder(file, tree_)) {
            doc_.errors.push_back(includedFrom + ": " + shown + " lies outside the scene's folder " +
                                  tree_.generic_string());
            doc_.everyFileRead = false;
            return;
        }
        // The scene file and 15 nested includes fill the stack to 16; the next one down is
        // refused.
        if (stack_.size() >= kMaxIncludeDepth) {
            doc_.errors.push_back(includedFrom + ": includes nested more than " + std::to_string(kMaxIncludeDepth) +
                                  " files deep");
            doc_.everyFileRead = false;
            return;
        }
        // Only a plain file of bounded size: a device or a pipe ("/dev/zero") would never end.
        std::string text;
        // An empty result means success. Otherwise the text is a phrase that fits after the file
        // name, and two of the phrases are matched word for word to give clearer messages, so
        // those comparisons must follow the wording in readCheckedFile.
        if (std::string why = readCheckedFile(file, kMaxFileBytes, text); !why.empty()) {
            if (why == "does not exist")
                doc_.errors.push_back(includedFrom.empty() ? shown + ": cannot open the scene file"
                                                           : includedFrom + ": no scene file at " + shown);
            else if (why.rfind("is larger than", 0) == 0)
                doc_.errors.push_back(shown + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                                      " MB, too large for a scene file");
            else
                doc_.errors.push_back((includedFrom.empty() ? "" : includedFrom + ": ") + shown + " " + why);
            doc_.everyFileRead = false;
            return;
        }
        JsonInput parsed = parseJsonInput(text);
        if (!parsed.ok()) {
            doc_.errors.push_back(shown + ":" + std::to_string(parsed.line) + ":" + std::to_string(parsed.column) +
                                  ": " + parsed.error);
            doc_.everyFileRead = false;
            return;
        }
        const Json& root = parsed.value;
        if (!root.is_object()) {
            doc_.errors.push_back(shown + ": expected an object with \"nodes\" (and \"assets\"), got " +
                                  describe(root));
            doc_.everyFileRead = false;
            return;
        }
        // An unknown key is reported but leaves everyFileRead alone, since the nodes are still
        // read below.
        scene::checkKeys(root, {"$schema", "assets", "nodes"}, [&](const std::string&, const std::string& m) {
            doc_.errors.push_back(shown + ": " + m);
        });
        // Pushed only after the last early return, so the pop below always matches. It must be on
        // the stack before the nodes are read, or an include back to this file would not be seen
        // as a cycle.
        stack_.push_back(key);
        // Assets of included files are added to the same lists as the scene's own; the reader is
        // given the folder of the file that declares them.
        if (auto a = root.find("assets"); a != root.end())
            AssetReader(shown, file.parent_path(), doc_.assets, doc_.errors, tree_).read(*a);
        if (auto n = root.find("nodes"); n != root.end())
            readNodeList(*n, file, shown, parentPath, "nodes", out);
        stack_.pop_back();
    }

private:
    void error(const std::string& file, const std::string& where, const std::string& message) {
        doc_.errors.push_back(file + ": " + where + ": " + message);
    }

    // Appends the list's nodes to `out` in file order. An include adds its file's nodes at the
    // place where it stands, as siblings of the entries around it.
    void readNodeList(const Json& list, const fs::path& file, const std::string& shown, const std::string& parentPath,
                      const std::string& where, std::vector<NodeDecl>& out) {
        if (!list.is_array()) {
            error(shown, where, "expected a list of nodes, got " + describe(list));
            doc_.everyFileRead = false;
            return;
        }
        // Checked before any child is read, which ends the recursion here. An empty "children"
        // list on a node at depth 100 is still accepted, as it adds no level.
        if (!list.empty() && nodeDepth(parentPath) >= kMaxNodeDepth) {
            error(shown, where, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& item = list[i];
            // Entries are named by index because they may lack a name: "nodes[2]" or
            // "/A/B.children[0]". The top list of a file included below /A is called "/A.children"
            // too, with indexes counted in that file.
            const std::string itemWhere =
                (parentPath.empty() ? std::string("nodes") : parentPath + ".children") + "[" + std::to_string(i) + "]";
            if (!item.is_object()) {
                error(shown, itemWhere, "expected a node object, got " + describe(item));
                continue;
            }
            if (auto inc = item.find("include"); inc != item.end()) {
                // Keys next to "include" would have no node to apply to, so the entry must hold
                // nothing else.
                if (item.size() != 1 || !inc->is_string() || inc->get_ref<const std::string&>().empty()) {
                    error(shown, itemWhere, "an include is written {\"include\": \"relative/file.json\"} alone");
                    continue;
                }
                const std::string from = shown + ": " + itemWhere + " (include \"" + inc->get<std::string>() + "\")";
                // The path is relative to the file that holds the include, not to the first scene
                // file. An absolute path replaces that folder altogether; readFile then checks
                // where the result lies.
                readFile((file.parent_path() / inc->get<std::string>()).lexically_normal(), parentPath, out, from);
                continue;
            }
            NodeDecl node;
            // The children need node.path, which readNode sets, and go into the node before it is
            // moved to `out`. A node that is refused is dropped with everything below it.
            if (readNode(item, shown, parentPath, itemWhere, node)) {
                if (auto kids = item.find("children"); kids != item.end())
                    readNodeList(*kids, file, shown, node.path, node.path + ".children", node.children);
                out.push_back(std::move(node));
            }
        }
    }

    // Returns false only when the name is missing or unusable, since paths are built from names.
    // Any other mistake is reported and the node is kept, with the default for the value that
    // could not be read.
    bool readNode(const Json& v, const std::string& shown, const std::string& parentPath, const std::string& where,
                  NodeDecl& node) {
        auto name = v.find("name");
        if (name == v.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            error(shown, where, "a node needs a \"name\" text");
            return false;
        }
        node.name = name->get<std::string>();
        node.path = parentPath + "/" + node.name;
        node.file = shown;
        // Both characters have a meaning in references such as "/A/B#Type": '/' separates nodes
        // and '#' starts the component type.
        if (node.name.find_first_of("/#") != std::string::npos) {
            error(shown, node.path, "a node name cannot contain '/' or '#'");
            return false;
        }
        scene::checkKeys(v, {"name", "active", "layer", "position", "rotation", "scale", "surviveLoads", "components",
                             "children"},
                         [&](const std::string& key, const std::string& m) { error(shown, node.path + "." + key, m); });
        // A missing key or a value of another type leaves the default of NodeDecl in place.
        auto flag = [&](const char* key, bool& into) {
            auto it = v.find(key);
            if (it == v.end()) return;
            if (it->is_boolean()) into = it->get<bool>();
            else error(shown, node.path + "." + key, "expected true or false, got " + describe(*it));
        };
        flag("active", node.active);
        flag("surviveLoads", node.surviveLoads);
        // What counts is the place in the finished tree: a top node of an included file is a root
        // only if the include stands among the roots.
        if (node.surviveLoads && !parentPath.empty())
            error(shown, node.path + ".surviveLoads", "only a root node can survive scene loads");
        if (auto it = v.find("layer"); it != v.end()) {
            // A value that is not a text becomes -1 and so shares the message for unknown names.
            int layer = it->is_string() ? Layers::nameToLayer(it->get<std::string>()) : -1;
            if (layer < 0) error(shown, node.path + ".layer", "unknown layer " + describe(*it));
            else node.layer = layer;
        }
        // The type of the target member picks the codec: Vec3 for position and scale, Quat for
        // rotation. When reading throws, the assignment never happens and the default stays.
        auto transform = [&](const char* key, auto& into) {
            auto it = v.find(key);
            if (it == v.end()) return;
            try {
                into = ValueCodec<std::decay_t<decltype(into)>>::read(fromJson(*it), NoReferences{});
            } catch (const ValueError& e) {
                error(shown, node.path + "." + key, e.what());
            }
        };
        transform("position", node.position);
        transform("rotation", node.rotation);
        transform("scale", node.scale);
        if (auto comps = v.find("components"); comps != v.end()) {
            if (!comps->is_array()) error(shown, node.path + ".components", "expected a list, got " + describe(*comps));
            // The condition tests for a list again because the error above does not leave the
            // function, and indexing another JSON type by number would throw.
            for (std::size_t i = 0; comps->is_array() && i < comps->size(); ++i)
                readComponent((*comps)[i], shown, node, i);
        }
        return true;
    }

    // Checks the form only: the type name is not looked up and the field values stay raw. A
    // component with a bad "enabled" or "fields" is still added, with the default for that part.
    void readComponent(const Json& v, const std::string& shown, NodeDecl& node, std::size_t index) {
        const std::string where = node.path + ".components[" + std::to_string(index) + "]";
        if (!v.is_object()) {
            error(shown, where, "expected a component object, got " + describe(v));
            return;
        }
        auto type = v.find("type");
        if (type == v.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) {
            error(shown, where, "a component needs a \"type\" name");
            return;
        }
        ComponentDecl c;
        c.type = type->get<std::string>();
        c.file = shown;
        // Once the type is known, messages use "/A/B#Type" in place of the index.
        const std::string at = node.path + "#" + c.type;
        scene::checkKeys(v, {"type", "enabled", "fields"},
                         [&](const std::string& key, const std::string& m) { error(shown, at + "." + key, m); });
        if (auto it = v.find("enabled"); it != v.end()) {
            if (it->is_boolean()) c.enabled = it->get<bool>();
            else error(shown, at + ".enabled", "expected true or false, got " + describe(*it));
        }
        if (auto it = v.find("fields"); it != v.end()) {
            if (it->is_object()) c.fields = fromJson(*it);
            else error(shown, at + ".fields", "expected an object of field values, got " + describe(*it));
        }
        node.components.push_back(std::move(c));
    }

    // Used only to shorten paths in messages; `tree_` is what limits includes.
    fs::path root_;
    fs::path tree_;
    SceneDocument& doc_;
    std::vector<fs::path> stack_;  // files being read, for include cycles
};

}  // namespace

// The first asset of that name wins. The result has lost its type, so the caller must cast it back
// to the class that belongs to `kind`, and it does not keep the asset alive.
const void* SceneAssets::find(std::string_view kind, std::string_view name) const {
    auto search = [&](const auto& list) -> const void* {
        for (const auto& a : list)
            if (a->name == name) return a.get();
        return nullptr;
    };
    if (kind == "clip") return search(clips);
    if (kind == "audio") return search(audio);
    if (kind == "texture") return search(textures);
    if (kind == "mesh") return search(meshes);
    if (kind == "font") return search(fonts);
    return nullptr;
}

std::string displayPath(const fs::path& file, const fs::path& root) {
    if (!root.empty()) {
        std::error_code ec;
        fs::path abs = fs::absolute(file, ec).lexically_normal();
        fs::path base = fs::absolute(root, ec).lexically_normal();
        fs::path rel = abs.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return file.generic_string();
}

SceneDocument readSceneDocument(const fs::path& file, const fs::path& displayRoot) {
    SceneDocument doc;
    const fs::path tree = !displayRoot.empty() && isInsideFolder(file, displayRoot) ? displayRoot : file.parent_path();
    // The empty parent path makes the nodes roots, and the empty `includedFrom` marks this as the
    // scene file rather than an include.
    DocumentReader(displayRoot, tree, doc).readFile(file, "", doc.nodes, "");
    return doc;
}

}  // namespace engine
