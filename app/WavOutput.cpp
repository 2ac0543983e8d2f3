/*
 * Puts a path check in front of a WAV writer and feeds that writer from a world's mixer. open()
 * runs check() first, so a refused path never reaches the writer.
 */
#include "app/WavOutput.h"

#include <unistd.h>

#include <filesystem>

#include "engine/World.h"
#include "engine/audio/AudioMixer.h"

namespace app {

namespace fs = std::filesystem;

std::string WavOutput::check(const std::string& path) {
    const std::string cannot = "cannot write the sound file " + path + " (";
    const fs::path file(path);
    // A bare name such as out.wav has an empty parent path, so the current folder is tested.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(file, ec)) return cannot + "it is a folder)";
    if (!fs::is_directory(folder, ec)) return cannot + "the folder " + folder.string() + " does not exist)";
    const bool exists = fs::exists(file, ec);
    // Rewriting needs write permission on the file itself; making a new one needs write and search
    // permission on its folder.
    if (::access(exists ? path.c_str() : folder.c_str(), exists ? W_OK : W_OK | X_OK) != 0)
        return cannot + "permission denied)";
    return {};
}

std::string WavOutput::open(const std::string& path, std::function<void(const std::string&)> onFailure) {
    if (std::string why = check(path); !why.empty()) return why;
    if (std::string why = file_.open(path); !why.empty()) return why;
    file_.onFailure(std::move(onFailure));
    return {};
}

void WavOutput::attach(engine::World& world) {
    // The callback keeps a bare this, so this object must stay in place while the mixer can call
    // it.
    engine::AudioMixer::install(world).addOutput(
        [this](const float* samples, std::size_t frames) { file_.write(samples, frames); });
}

std::string WavOutput::close() {
    file_.close();
    return file_.error();
}

}  // namespace app
