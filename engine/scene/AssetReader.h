// Reads the "assets" block of a scene file (animation clips, audio clips,
// textures, glTF meshes, fonts) into asset structs, reporting malformed data with the file and
// the place in the block. Used by readSceneDocument.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/SceneDocument.h"

namespace engine {

class AssetReader {
public:
    using Json = nlohmann::json;

    // `file` is the display path used in messages; `dir` is the folder that
    // texture, font and mesh files are relative to.
    // The files it names must lie in `tree` (when given).
    AssetReader(std::string file, std::filesystem::path dir, SceneAssets& into, std::vector<std::string>& errors,
                std::filesystem::path tree = {})
        : file_(std::move(file)), dir_(std::move(dir)), into_(into), errors_(errors), tree_(std::move(tree)) {}

    void read(const Json& assets);

private:
    // One item being read: its place in messages and whether it is still
    // good. Every error reported through it marks it bad.
    struct Item {
        AssetReader& reader;
        std::string where;
        bool ok = true;
        void fail(const std::string& at, const std::string& message);
        // False, with the error, when `v` is no object; `noun` names what it should be.
        bool isObject(const Json& v, const std::string& noun);
        // Each key of `v` outside `allowed` fails the item.
        void onlyKeys(const Json& v, std::initializer_list<std::string_view> allowed);
    };
    // A named asset's opening: an object whose name is new; then
    // item.where names it ("assets.clips[0] (Name)").
    bool openNamed(const Json& v, const std::string& at, std::string_view kind, const std::string& noun,
                   std::string& name, Item& item);

    void readClip(const Json& v, const std::string& where);
    // One curve or event of a clip; false, with its errors, when it is malformed.
    bool readCurve(const Json& v, const std::string& where, AnimationCurve& curve);
    bool readEvent(const Json& v, const std::string& where, AnimationEventKey& event);
    void readAudio(const Json& v, const std::string& where);
    void readSoundFile(const Json& file, const Json* length, AudioClip& audio, const std::string& where);
    void readTexture(const Json& v, const std::string& where);
    void readTextTexture(const Json& v, Texture& texture, Item& item);
    void readMesh(const Json& v, const std::string& where);
    void readFont(const Json& v, const std::string& where);
    // `relative` made absolute against the scene's folder; a missing file is an error at `where`.
    std::string existingFile(const std::string& relative, const std::string& where, const char* kind, bool& ok);
    bool readName(const Json& v, const std::string& where, std::string_view kind, std::string& name);
    void error(const std::string& where, const std::string& message);

    std::string file_;
    std::filesystem::path dir_;
    SceneAssets& into_;
    std::vector<std::string>& errors_;
    std::filesystem::path tree_;
};

}  // namespace engine
