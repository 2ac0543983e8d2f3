// libFuzzer target for the glTF reader: any bytes as a .glb file (or a
// .gltf file when they begin with '{') in a folder of their own, read into
// mesh data. A broken file is an error message; a crash, a hang, a leak,
// undefined behaviour or a read outside the folder is a finding. The folder
// holds a subfolder, a pipe and a link to /dev/zero, so mutated uris meet
// each of them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/GltfReader.h"

namespace fs = std::filesystem;

namespace {

struct Sandbox {
    fs::path root;
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "quelvaro-gltf-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "folder");
        if (::mkfifo((root / "pipe").c_str(), 0600) != 0) std::abort();
        fs::create_symlink("/dev/zero", root / "zero");
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Sandbox box;
    const bool text = size > 0 && data[0] == '{';
    const fs::path file = box.root / (text ? "input.gltf" : "input.glb");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const engine::GltfReadResult result = engine::GltfReader::read(file.string());
    if (!result.data && result.error.empty()) std::abort();  // a failure always says why
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
