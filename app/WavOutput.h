// --audio-out: the world's mix streamed into a WAV file (16-bit stereo,
// 48 kHz), the one piece the scripted and the live run both use. The path
// is checked before any output of the run is opened, so a path that cannot
// be written stops the run with nothing else touched; the file is opened
// before the scene loads, fed by the world's mixer from attach() on, and
// finished by close() once the world that feeds it is gone.
#pragma once

#include <functional>
#include <string>

#include "engine/audio/SoundFile.h"

namespace engine {
class World;
}

namespace app {

class WavOutput {
public:
    // Whether `path` can be made or rewritten, without touching it: "" or
    // "cannot write the sound file PATH (why)".
    static std::string check(const std::string& path);

    // Opens `path` anew: "" or an error naming it, as check() does.
    // `onFailure` hears, once and as it happens, a write that fails (a full
    // disk) or a header that cannot be finished.
    std::string open(const std::string& path, std::function<void(const std::string&)> onFailure = {});
    // Every block the world's mixer makes from now on goes into the file (the
    // mixer is installed when the world has none yet). Once per world.
    void attach(engine::World& world);
    // Finishes the file's header: "" or what went wrong writing the file.
    std::string close();
    // "" while every write went through.
    const std::string& error() const { return file_.error(); }

private:
    engine::WavFileWriter file_;
};

}  // namespace app
