#include "engine/SceneFile.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/WorldValueContext.h"

namespace engine {
namespace {

struct BuiltComponent {
    Component* component;
    const ComponentDecl* decl;
    const NodeDecl* node;
};

class SceneBuilder {
public:
    SceneBuilder(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {}

    // Phase one: nodes, transforms, flags and empty components.
    Node* build(const NodeDecl& decl, Node* parent) {
        Node* node = world_.createNode(decl.name, parent);
        node->setLayer(decl.layer);
        node->setLocalPosition(decl.position);
        node->setLocalRotation(decl.rotation);
        node->setLocalScale(decl.scale);
        node->setSurviveLoads(decl.surviveLoads);
        for (const ComponentDecl& c : decl.components) {
            const TypeInfo* type = world_.types().find(c.type);
            if (!type) {
                errors_.push_back(c.file + ": " + decl.path + "#" + c.type + ": unknown component type " + c.type);
                continue;
            }
            if (!type->create) {
                errors_.push_back(c.file + ": " + decl.path + "#" + c.type + ": component type " + c.type +
                                  " is abstract and cannot be added");
                continue;
            }
            Component* made = world_.types().create(*type, *node, /*runHooks*/ false);
            made->setEnabled(c.enabled);
            built_.push_back({made, &c, &decl});
        }
        for (const NodeDecl& child : decl.children) build(child, node);
        // Set last so that children take the flag through the hierarchy.
        node->setActive(decl.active);
        return node;
    }

    // Phase two: every field through its codec, references resolved against the world.
    void readFields(const SceneAssets& assets) {
        WorldValueContext ctx(world_, &assets);
        for (const BuiltComponent& b : built_) {
            const TypeInfo& type = *b.component->typeInfo();
            const Value& fields = b.decl->fields;
            for (const auto& [name, value] : fields.members()) {
                const std::string where = b.decl->file + ": " + b.node->path + "#" + type.name + "." + name;
                const FieldInfo* field = type.field(name);
                if (!field) {
                    errors_.push_back(where + ": unknown field " + name + " (known: " + knownFields(type) + ")");
                    continue;
                }
                try {
                    field->read(*b.component, value, ctx);
                } catch (const std::exception& e) {
                    errors_.push_back(where + ": " + e.what());
                } catch (...) {
                    errors_.push_back(where + ": the value could not be read");
                }
            }
        }
    }

    std::vector<Component*> componentsInTreeOrder() const {
        // Phase one builds depth first, parent before children, so creation
        // order is already tree order.
        std::vector<Component*> out;
        out.reserve(built_.size());
        for (const BuiltComponent& b : built_) out.push_back(b.component);
        return out;
    }

private:
    static std::string knownFields(const TypeInfo& type) {
        std::string out;
        for (const TypeInfo* t = &type; t; t = t->base)
            for (const FieldInfo& f : t->fields) out += (out.empty() ? "" : ", ") + f.name;
        return out.empty() ? "none" : out;
    }

    World& world_;
    std::vector<std::string>& errors_;
    std::vector<BuiltComponent> built_;
};

// Moves the scene's assets into the world. An asset already there under the
// same name is overwritten in place, so pointers held by nodes that survived
// a load stay valid.
template <class T>
void install(World& world, const char* kind, const std::vector<std::shared_ptr<T>>& list) {
    for (const auto& asset : list) {
        if (T* existing = world.assets().find<T>(kind, asset->name))
            *existing = *asset;
        else
            world.assets().add<T>(kind, asset->name, asset);
    }
}

}  // namespace

SceneLoadResult SceneFile::load(World& world, const std::filesystem::path& file,
                                const std::filesystem::path& displayRoot) {
    SceneLoadResult result;
    SceneDocument doc = readSceneDocument(file, displayRoot);
    // The second pass (component types and field values) runs after errors of
    // the first too, so one load names every error; only when a file could
    // not be read would it just repeat that its nodes are missing.
    result.errors = std::move(doc.errors);
    result.errors.insert(result.errors.end(), doc.assets.fileErrors.begin(), doc.assets.fileErrors.end());
    if (!result.errors.empty() && !doc.everyFileRead) return result;

    SceneBuilder builder(world, result.errors);
    std::vector<Node*> roots;
    for (const NodeDecl& decl : doc.nodes) roots.push_back(builder.build(decl, nullptr));
    builder.readFields(doc.assets);
    if (!result.errors.empty()) {
        // No hook has run yet, so the half-built scene goes without a trace.
        for (Node* r : roots) world.destroy(r);
        world.flushDestroyed();
        return result;
    }
    install(world, "clip", doc.assets.clips);
    install(world, "audio", doc.assets.audio);
    install(world, "texture", doc.assets.textures);
    install(world, "mesh", doc.assets.meshes);
    install(world, "font", doc.assets.fonts);
    // With sound wanted, the new clips are decoded now, before any plays.
    if (auto* mixer = world.service<AudioMixer>()) mixer->prepareLoadedClips();
    world.runCreationHooks(builder.componentsInTreeOrder());
    result.ok = true;
    result.roots = std::move(roots);
    return result;
}

}  // namespace engine
