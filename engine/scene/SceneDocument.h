// The parsed form of a scene file and the files it includes: node and
// component descriptions with their raw field values, and the declared
// assets. Reading checks the shape of the data (keys, types, layers, clip
// data) and collects every error; SceneFile builds a world from the result.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"
#include "engine/Value.h"

namespace engine {

struct ComponentDecl {
    std::string type;
    bool enabled = true;
    Value fields = Value::object();  // field name -> raw value, read in phase two
    std::string file;                // display path of the file it came from
};

struct NodeDecl {
    std::string name;
    std::string path;  // "/A/B", for error messages
    std::string file;
    bool active = true;
    int layer = 0;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    bool surviveLoads = false;
    std::vector<ComponentDecl> components;
    std::vector<NodeDecl> children;
};

struct SceneAssets {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::vector<std::shared_ptr<AudioClip>> audio;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Font>> fonts;
    // Audio clips whose sound file cannot be played ("FILE: WHERE: message").
    // The loader reports them together with every field that names the clip,
    // so the message names the file, the node and the field.
    std::vector<std::string> fileErrors;
    // The asset of `kind` ("clip", "audio", "texture", "mesh", "font") named `name`, or nullptr.
    const void* find(std::string_view kind, std::string_view name) const;
};

struct SceneDocument {
    std::vector<NodeDecl> nodes;  // roots, includes expanded in place
    SceneAssets assets;
    std::vector<std::string> errors;  // "FILE: WHERE: message"
    // Every file was opened, parsed and has the shape of a scene: whatever
    // errors there are, the nodes of every file are here, so the fields can
    // be checked too without a flood of references to nodes never read.
    bool everyFileRead = true;
};

// Reads `file` and everything it includes. Error messages name files
// relative to `displayRoot` when they lie below it.
SceneDocument readSceneDocument(const std::filesystem::path& file, const std::filesystem::path& displayRoot);

// How a path is shown in messages: relative to `root` when below it.
std::string displayPath(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace engine
