// The sound files of audio clips: the loader reads a file's length, refuses a
// file that is missing, not sound, cut short or of another length, naming the
// file, the node and the field; every clip of the shipped scenes has its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/SceneFile.h"
#include "engine/World.h"
#include "engine/audio/SoundFile.h"
#include "engine/scene/SceneDocument.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Without the environment variable, paths are relative to the working directory, so the tests that
// read shipped assets and scenes must then be started from the project root.
fs::path projectDir() {
    const char* root = std::getenv("QUELVARO_SOURCE_DIR");
    return root ? root : ".";
}

struct SoundFilesTest : ::testing::Test {
    // The process id keeps test programs running side by side out of each other's folder; within
    // one process the constructor clears what an earlier test left.
    fs::path dir = fs::temp_directory_path() / ("soundfiles_test_" + std::to_string(::getpid()));
    SoundFilesTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Half a second of silence, and a copy of a shipped sound cut in half.
        std::vector<float> silence(2 * 24000, 0.0f);
        WavFileWriter wav;
        // open() reports success as an empty string. EXPECT is used because the ASSERT macros
        // return from the function, which a constructor does not allow.
        EXPECT_EQ(wav.open((dir / "half.wav").string()), "");
        // The count is in frames, not floats: 48000 floats are 24000 stereo frames, which the
        // tests below expect to last 0.5 s.
        wav.write(silence.data(), 24000);
        wav.close();
        std::ofstream(dir / "notes.ogg") << "these are words, not sound";
        const fs::path applause = projectDir() / "assets/audio/morvena_applause.ogg";
        std::ifstream in(applause, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(dir / "cut.ogg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    ~SoundFilesTest() override { fs::remove_all(dir); }

    // Puts one audio declaration into a scene whose only node plays "tune", so each declaration
    // passed in must use that name. The temporary stream closes at the end of its statement, so
    // the file is complete before it is loaded.
    SceneLoadResult load(const std::string& audio, World& world) {
        std::ofstream(dir / "s.json") << R"({"assets": {"audio": [)" << audio << R"(]},
            "nodes": [{"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "tune"}}]}]})";
        return SceneFile::load(world, dir / "s.json", dir);
    }
};

TEST_F(SoundFilesTest, TheLengthComesFromTheFileAndMustAgreeWithTheScene) {
    for (const char* audio : {R"({"name": "tune", "file": "half.wav"})",
                              R"({"name": "tune", "file": "half.wav", "length": 0.5})"}) {
        World world;
        SceneLoadResult r = load(audio, world);
        // Stops here on a failed load, since the clip looked up next is dereferenced without a
        // null check.
        ASSERT_TRUE(r.ok) << audio << ::testing::PrintToString(r.errors);
        const auto* clip = world.assets().find<AudioClip>("audio", "tune");
        EXPECT_EQ(clip->length, 0.5f) << audio;
        EXPECT_EQ(clip->file, (dir / "half.wav").lexically_normal().generic_string());
    }
}

TEST_F(SoundFilesTest, AnUnusableFileIsAnErrorAtTheClipAndAtEveryFieldNamingIt) {
    struct Case {
        std::string audio;
        // Only the start of the message, since the rest varies with the decoder's reason or the
        // measured length.
        std::string clipError;  // at the declaration
    };
    const Case cases[] = {
        {R"({"name": "tune", "file": "gone.ogg", "length": 1})",
         "s.json: assets.audio[0] (tune).file: no sound file at gone.ogg"},
        {R"({"name": "tune", "file": "notes.ogg"})",
         "s.json: assets.audio[0] (tune).file: notes.ogg cannot be read as a sound file ("},
        {R"({"name": "tune", "file": "half.wav", "length": 0.7})",
         "s.json: assets.audio[0] (tune).length: the clip is 0.7 s long, but half.wav lasts 0.5 s"},
        {R"({"name": "tune", "file": "cut.ogg", "length": 6})",
         "s.json: assets.audio[0] (tune).length: the clip is 6 s long, but cut.ogg lasts "},
    };
    for (const Case& c : cases) {
        World world;
        SceneLoadResult r = load(c.audio, world);
        EXPECT_FALSE(r.ok) << c.audio;
        ASSERT_EQ(r.errors.size(), 2u) << c.audio << ::testing::PrintToString(r.errors);
        // rfind with position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(r.errors[0].rfind(c.clipError, 0), 0u) << r.errors[0];
        EXPECT_EQ(r.errors[1].rfind("s.json: /Speaker#AudioSource.clip: audio clip 'tune' cannot be played: ", 0), 0u)
            << r.errors[1];
        // A failed load must leave no nodes behind, not a half-built scene.
        EXPECT_TRUE(world.roots().empty()) << c.audio;
    }
}

TEST(ShippedScenes, EveryAudioClipHasAFileOfItsLength) {
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(projectDir() / "scenes")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
        SceneDocument doc = readSceneDocument(entry.path(), projectDir());
        EXPECT_TRUE(doc.assets.fileErrors.empty()) << ::testing::PrintToString(doc.assets.fileErrors);
        for (const auto& clip : doc.assets.audio) {
            EXPECT_FALSE(clip->file.empty()) << entry.path() << ": audio clip " << clip->name << " has no file";
            ++clips;
        }
    }
    // A lower bound, so the test cannot pass by finding no scenes or clips. A clip declared in two
    // scenes counts twice.
    EXPECT_GE(clips, 8);
}

}  // namespace
