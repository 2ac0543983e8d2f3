// libFuzzer target for the sound decoder: any bytes as a sound file, probed
// as the scene loader does and decoded as the mixer does. A broken file is
// an error message; a crash, an abort (an allocation sized by a header's
// claim), a hang, a leak or undefined behaviour is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SoundFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = fs::temp_directory_path() / ("quelvaro-ogg-fuzz-" + std::to_string(::getpid()) + ".ogg");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SoundFileInfo info;
    const std::string probed = engine::probeSoundFile(file.string(), info);
    engine::AudioSamples samples;
    const std::string decoded = engine::decodeSoundFile(file.string(), samples);
    // Two hours of 48 kHz stereo at most, whatever the header claims.
    if (samples.data.size() > std::size_t{2} * 3600 * 48000 * 2) std::abort();
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
