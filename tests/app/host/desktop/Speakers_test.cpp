// The speakers through SDL2's audio subsystem: what is played reaches the
// device (SDL's disk driver stands in for a sound card and writes what it
// is given to a file); without a device, opening says why and nothing breaks.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/desktop/Speakers.h"

namespace fs = std::filesystem;

namespace {

TEST(Speakers, PlayedSamplesReachTheDeviceAndNoDeviceIsAReasonNotACrash) {
    const fs::path file = fs::temp_directory_path() / ("speakers_test_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::vector<float> block(2 * 4800);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = i % 2 ? -0.25f : 0.5f;
    {
        app::host::Speakers speakers;
        ASSERT_EQ(speakers.open(), "");
        speakers.play(block.data(), 4800);
    }  // closing plays out what is queued
    std::ifstream in(file, std::ios::binary);
    std::vector<float> written(fs::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(written.size() * sizeof(float)));
    fs::remove(file);
    // A short lead of silence, then the block as it was played.
    const auto first = std::find_if(written.begin(), written.end(), [](float s) { return s != 0; });
    ASSERT_GE(static_cast<std::size_t>(written.end() - first), block.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), first));

    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    app::host::Speakers none;
    const std::string why = none.open();
    EXPECT_EQ(why.rfind("no sound device (", 0), 0u) << why;
    EXPECT_FALSE(none.isOpen());
    none.play(block.data(), 4800);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
#endif
