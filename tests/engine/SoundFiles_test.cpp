// The sound files of audio clips: the loader reads a file's length, refuses a
// file that is missing, not sound, cut short or of another length, naming the
// file, the node and the field; every clip of the shipped scenes has its file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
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
        std::string clipError;  // at the declaration
    };
    const Case cases[] = {
        {R"({"name": "tune", "file": "gone.ogg", "length": 1})",
         "s.json: assets.audio[0] (tune).file: no sound file at gone.ogg"},
        {R"({"name": "tune", "file": "notes.ogg"})",
         "s.json: assets.audio[0] (tune).file: notes.ogg cannot be read as a sound file ("},
        {R"({"name": "tune", "file": "half.wav", "length": 0.7})",
         "s.json: assets.audio[0] (tune).length: the clip is 0.7 s long, but half.wav lasts 0.5 s"},
        // A truncated Ogg file's header claims 2^63 frames: no length is made of that.
        {R"({"name": "tune", "file": "cut.ogg", "length": 6})",
         "s.json: assets.audio[0] (tune).file: cut.ogg claims to last longer than the 2 hours a clip may"},
    };
    for (const Case& c : cases) {
        World world;
        SceneLoadResult r = load(c.audio, world);
        EXPECT_FALSE(r.ok) << c.audio;
        ASSERT_EQ(r.errors.size(), 2u) << c.audio << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.errors[0].rfind(c.clipError, 0), 0u) << r.errors[0];
        EXPECT_EQ(r.errors[1].rfind("s.json: /Speaker#AudioSource.clip: audio clip 'tune' cannot be played: ", 0), 0u)
            << r.errors[1];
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

// The decoder sizes nothing by the header's claim: a truncated Ogg file
// (2^63 frames claimed) gives what it holds and says where it ended; a file
// that is no file is refused before libsndfile sees it.
TEST_F(SoundFilesTest, DecodingTrustsWhatItDecodesNotTheHeader) {
    const struct {
        fs::path file;
        std::string error;  // how the message begins
    } cases[] = {
        {dir / "cut.ogg", "ends after "},
        {"/dev/zero", "is a device, not a file"},
        {dir, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        AudioSamples samples;
        const std::string error = decodeSoundFile(c.file.string(), samples);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.file << ": " << error;
        EXPECT_EQ(error.find("192153584101141"), std::string::npos) << error;
    }
    AudioSamples cut;
    EXPECT_NE(decodeSoundFile((dir / "cut.ogg").string(), cut).find("its header claims more than two hours"),
              std::string::npos);
    EXPECT_GT(cut.frames(), 0u);  // what was there is kept
    EXPECT_LT(cut.frames(), std::size_t{10} * kMixRate);
}

// The WAV file's header follows its writes (a killed run leaves a file that
// plays), and a write that fails closes the file at once, saying so once.
TEST_F(SoundFilesTest, WavWriterKeepsItsHeaderValidAndStopsAtAFailedWrite) {
    std::vector<float> block(2 * 4800, 0.25f);
    {
        WavFileWriter wav;
        ASSERT_EQ(wav.open((dir / "growing.wav").string()), "");
        wav.write(block.data(), 4800);
        wav.write(block.data(), 4800);
        // Still open: another reader sees 0.2 s already.
        SoundFileInfo info;
        ASSERT_EQ(probeSoundFile((dir / "growing.wav").string(), info), "");
        EXPECT_EQ(info.frames, 9600);
    }
    // A device that takes nothing refuses the header already.
    WavFileWriter device;
    EXPECT_EQ(device.open("/dev/full").rfind("cannot write the sound file /dev/full (", 0), 0u);
    // A disk that fills up part of the way: a file size limit stands in for it.
    const std::string path = (dir / "full.wav").string();
    WavFileWriter full;
    std::vector<std::string> heard;
    full.onFailure([&](const std::string& e) { heard.push_back(e); });
    ASSERT_EQ(full.open(path), "");
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 20; ++i) full.write(block.data(), 4800);  // 384 kB asked for
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    full.close();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("cannot write the sound file " + path + " (", 0), 0u) << heard[0];
    EXPECT_FALSE(full.isOpen());
    EXPECT_EQ(full.error(), heard[0]);
    // What was written before the failure still reads as sound.
    SoundFileInfo info;
    EXPECT_EQ(probeSoundFile(path, info), "");
    EXPECT_GT(info.frames, 0);
}
