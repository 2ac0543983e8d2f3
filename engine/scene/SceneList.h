// The scenes of the build by index, read from scenes/build.json (a list of
// scene files relative to the project folder), and the world scene loader
// that loads them, so World::loadScene(i) works.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

class SceneList {
public:
    SceneList() = default;
    explicit SceneList(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}

    // Reads `buildFile`; entries are relative to `projectDir`. Errors go to `errors`.
    static SceneList read(const std::filesystem::path& buildFile, const std::filesystem::path& projectDir,
                          std::vector<std::string>& errors);

    const std::vector<std::filesystem::path>& files() const { return files_; }
    // The build index of `file`, or -1.
    int indexOf(const std::filesystem::path& file) const;
    // Makes `file` build index 0 (a scene run on its own, outside the list).
    void setFirst(const std::filesystem::path& file);

    using ErrorReport = std::function<void(const std::string&)>;
    // Called after each scene loaded without errors, before its first frame
    // (adds what the machine's own data puts into the scene); returns its
    // errors, reported as load errors are.
    using AfterLoad = std::function<std::vector<std::string>(World&, int buildIndex)>;
    // Installs the loader into `world`. Load errors go to `report` (the
    // world's debug log as errors when empty); messages name files relative
    // to `displayRoot`.
    void install(World& world, std::filesystem::path displayRoot, ErrorReport report = {},
                 AfterLoad afterLoad = {}) const;

private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace engine
