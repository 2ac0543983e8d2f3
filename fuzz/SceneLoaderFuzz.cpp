// libFuzzer target for the scene loader: any bytes as a scene file are
// loaded into a world with the app's services, and a loaded scene runs two
// frames. Whatever the bytes, the loader reports errors; a crash, a hang, a
// leak or undefined behaviour is a finding. Includes resolve against the
// project's own scene parts, so mutated copies of the project's scenes reach
// real components.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceInstallers.h"
#include "engine/ClockSource.h"
#include "engine/SceneFile.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

// A folder laid out like the project's (scenes/ beside assets/), with the
// project's scene parts and assets linked in, and the input's file in scenes/.
struct Sandbox {
    fs::path root;
    fs::path scene;

    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "quelvaro-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        const char* env = std::getenv("QUELVARO_SOURCE_DIR");
        const fs::path source = env && *env ? env : QUELVARO_SOURCE_DIR;
        fs::create_directories(root / "scenes");
        fs::create_directory_symlink(source / "scenes/main", root / "scenes/main");
        fs::create_directory_symlink(source / "assets", root / "assets");
        fs::create_directories(root / "data");
        scene = root / "scenes/input.json";
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Sandbox& sandbox() {
    static Sandbox box;
    return box;
}

// Worlds of the project's own scenes, loaded once from the sandbox and kept:
// the meshes they hold stay in the mesh cache for the whole run, so inputs
// that mention them load in milliseconds rather than seconds.
std::vector<std::unique_ptr<engine::World>>& warmWorlds() {
    static std::vector<std::unique_ptr<engine::World>> worlds;
    return worlds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Sandbox& box = sandbox();
    const char* env = std::getenv("QUELVARO_SOURCE_DIR");
    const fs::path source = env && *env ? env : QUELVARO_SOURCE_DIR;
    for (const char* name : {"main.json", "desk.json"}) {
        fs::copy_file(source / "scenes" / name, box.root / "scenes" / name, fs::copy_options::overwrite_existing);
        auto world = std::make_unique<engine::World>(std::make_shared<engine::VirtualClock>());
        engine::SceneFile::load(*world, box.root / "scenes" / name, box.root);
        warmWorlds().push_back(std::move(world));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Sandbox& box = sandbox();
    {
        std::ofstream out(box.scene, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The world of the last input that loaded stays until another one does:
    // the meshes it holds are then read from the mesh cache, not decoded
    // again, which keeps the fuzzer fast on mutations of the project's scenes.
    static std::unique_ptr<engine::World> previous;
    auto clock = std::make_shared<engine::VirtualClock>();
    auto current = std::make_unique<engine::World>(clock);
    engine::World& world = *current;
    world.setDataDir((box.root / "data").string());
    app::RunOptions options;
    options.dataDir = (box.root / "data").string();
    options.sourceDir = box.root.string();
    app::installServices(world, options);
    const engine::SceneLoadResult result = engine::SceneFile::load(world, box.scene, box.root);
    if (result.ok) {
        for (int i = 0; i < 2; ++i) {
            clock->advance(1.0 / 60);
            world.frame();
        }
    }
    app::finishServices(world);
    if (result.ok) previous = std::move(current);
    return 0;
}
