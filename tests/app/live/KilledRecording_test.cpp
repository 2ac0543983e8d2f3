// A recording survives its process: `quelvaro play` on a looping clip is
// ended from outside, as a desktop session or a power cut would, and what
// it wrote is read back with libavformat. SIGTERM ends the run as Ctrl-C
// does (a finished file, exit 0); kill -9 leaves a file that still plays up
// to about its last second, and a WAV file whose header covers what it holds.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundFile.h"

namespace fs = std::filesystem;

namespace {

struct Recording {
    bool opened = false;
    double videoSeconds = 0;  // from the video packets' times
    long videoFrames = 0;
    long audioSamples = 0;  // decoded
};

Recording readBack(const std::string& path) {
    Recording r;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return r;
    r.opened = avformat_find_stream_info(format, nullptr) >= 0;
    AVCodecContext* audio = nullptr;
    int audioIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        const AVCodec* codec = avcodec_find_decoder(p->codec_id);
        audio = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(audio, p);
        avcodec_open2(audio, codec, nullptr);
        audioIndex = static_cast<int>(i);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++r.videoFrames;
            r.videoSeconds = std::max(r.videoSeconds, static_cast<double>(packet->pts) * av_q2d(stream->time_base));
        }
        if (packet->stream_index == audioIndex && avcodec_send_packet(audio, packet) == 0)
            while (avcodec_receive_frame(audio, frame) == 0) r.audioSamples += frame->nb_samples;
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    return r;
}

struct KilledRecording : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("killed_recording_" + std::to_string(::getpid()));
    std::string clip = (dir / "clip.mp4").string();
    std::string record = (dir / "out.mp4").string();
    std::string wav = (dir / "mix.wav").string();
    std::string errors = (dir / "stderr.txt").string();  // the run's standard error, shown when it fails

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A second of a moving square: looped, it plays for as long as the run lasts.
        cv::VideoWriter writer(clip, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 30, {320, 240});
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 30; ++i) {
            cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 90, 140));
            cv::rectangle(frame, {10 + i * 8, 80, 60, 60}, cv::Scalar(240, 240, 240), cv::FILLED);
            writer.write(frame);
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the run; it plays until it is sent a signal.
    pid_t start() const {
        const std::string binary = QUELVARO_BINARY_DIR "/app/quelvaro";
        const std::vector<std::string> args = {binary, "play", "--video", clip, "--loop", "--record", record,
                                               "--audio-out", wav, "--data-dir", (dir / "data").string(),
                                               "--log", (dir / "log.jsonl").string()};
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            if (!::freopen(errors.c_str(), "w", stderr)) ::_exit(126);
            // In a sanitizer build the leak check at exit stops every thread
            // through ptrace, which a run with the recorder's and the
            // renderer's threads can fail on a busy machine; these tests are
            // about how the run ends, and memory errors still abort it.
            const char* sanitizer = std::getenv("ASAN_OPTIONS");
            const std::string options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }
    std::string readErrors() const {
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits until the WAV file holds `seconds` of sound (its header says so
    // as it grows), at most a minute.
    bool waitForSeconds(double seconds) const {
        for (int i = 0; i < 600; ++i) {
            engine::SoundFileInfo info;
            if (engine::probeSoundFile(wav, info).empty() && info.seconds() >= seconds) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(KilledRecording, SigtermAndSighupFinishTheRecordingAsCtrlCDoes) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(record);
        fs::remove(wav);
        const pid_t pid = start();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitForSeconds(3));
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "; its standard error:\n"
                                       << readErrors();
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const Recording r = readBack(record);
        ASSERT_TRUE(r.opened);
        EXPECT_GE(r.videoSeconds, 2.5);
        // Finished: the sound runs as long as the pictures.
        EXPECT_NEAR(static_cast<double>(r.audioSamples) / engine::kMixRate, r.videoFrames / 30.0, 0.2);
        engine::SoundFileInfo info;
        EXPECT_EQ(engine::probeSoundFile(wav, info), "");
    }
}

TEST_F(KilledRecording, KillNineLeavesFilesThatPlayUpToAboutTheLastSecond) {
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForSeconds(4));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::SoundFileInfo info;
    ASSERT_EQ(engine::probeSoundFile(wav, info), "");
    const double heard = info.seconds();
    EXPECT_GE(heard, 4);
    const Recording r = readBack(record);
    ASSERT_TRUE(r.opened) << "the killed recording cannot be opened";
    // Pictures up to about a second (one fragment, the encoder's queue)
    // before the sound that was written, and sound with them.
    EXPECT_GE(r.videoSeconds, heard - 2.5) << r.videoFrames << " frames";
    EXPECT_GT(r.audioSamples, engine::kMixRate);
}

}  // namespace
#endif
