// The desktop's video reader (FFmpeg's libraries) gives the frames OpenCV's
// VideoCapture gave for the same files, pixel for pixel: the demo clip,
// small clips of other codecs and sizes, and numbered pictures; and it
// names what is wrong with files it cannot read.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/desktop/VideoSource.h"

namespace fs = std::filesystem;

namespace {

// Every frame of `path` through both readers; the first difference fails.
void expectSameFrames(const std::string& path, int api, long* frames = nullptr) {
    cv::VideoCapture reference(path, api);
    ASSERT_TRUE(reference.isOpened()) << path;
    tracking::VideoSource source;
    // An empty string from openFile means success, otherwise it is the error text. A failed ASSERT
    // leaves only this helper, so the calling test runs on.
    ASSERT_EQ(source.openFile(path), "") << path;
    EXPECT_EQ(source.size(), cv::Size(static_cast<int>(reference.get(cv::CAP_PROP_FRAME_WIDTH)),
                                      static_cast<int>(reference.get(cv::CAP_PROP_FRAME_HEIGHT))));
    // Frame count and rate are compared for FFmpeg's reader only; numbered pictures need to agree
    // in size and pixels alone.
    if (api == cv::CAP_FFMPEG) {
        EXPECT_EQ(source.frameCount(), static_cast<long>(reference.get(cv::CAP_PROP_FRAME_COUNT))) << path;
        EXPECT_DOUBLE_EQ(source.fps(), reference.get(cv::CAP_PROP_FPS)) << path;
    }
    cv::Mat expected, got;
    long index = 0;
    for (; reference.read(expected); ++index) {
        ASSERT_EQ(source.read(got), tracking::FrameRead::Frame) << path << " ends early at frame " << index;
        // Size and type come before cv::norm, which throws on matrices that differ in either
        // instead of reporting a plain failure.
        ASSERT_EQ(got.size(), expected.size()) << path << " frame " << index;
        ASSERT_EQ(got.type(), CV_8UC3);
        // NORM_INF is the largest difference over all pixels and channels, so one byte off by one
        // already gives 1.
        ASSERT_EQ(cv::norm(got, expected, cv::NORM_INF), 0) << path << " frame " << index;
    }
    // The loop ends when the reference runs out; one further read shows that the source has no
    // extra frames.
    EXPECT_EQ(source.read(got), tracking::FrameRead::Ended) << path << " has more frames than " << index;
    // Without this, two readers that both gave nothing would pass.
    EXPECT_GT(index, 0);
    if (frames) *frames = index;
}

class VideoFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart; clearing first removes what
    // an earlier process with the same id left behind.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("video_source_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A short clip of moving colour bars, `size` pixels.
    std::string clip(const std::string& name, int fourcc, cv::Size size, int frames = 12) {
        const std::string path = (dir / name).string();
        cv::VideoWriter writer(path, cv::CAP_FFMPEG, fourcc, 25, size);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. The writer
        // finishes the file when it is destroyed, so the clip is complete only once this method
        // has returned.
        EXPECT_TRUE(writer.isOpened()) << path;
        for (int i = 0; i < frames; ++i) {
            cv::Mat frame(size, CV_8UC3);
            // The cast to uchar wraps at 256, and i shifts blue and red so that neighbouring
            // frames differ. For i = 1, x = 2, y = 3 the pixel is blue 19, green 11, red 28.
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    frame.at<cv::Vec3b>(y, x) = {static_cast<uchar>(x * 7 + i * 5), static_cast<uchar>(y * 3 + x),
                                                 static_cast<uchar>((x + y + i * 9) * 2)};
            writer.write(frame);
        }
        return path;
    }

    fs::path dir;
};

}  // namespace

TEST(VideoSource, TheDemoClipGivesOpenCvsFrames) {
    const std::string clip = QUELVARO_BINARY_DIR "/demo/demo_clip.mp4";
    if (!fs::exists(clip)) GTEST_SKIP() << "no demo clip in this build (sanitizer builds make none)";
    long frames = 0;
    // If the helper stops early, frames keeps its 0 and the check below fails too.
    expectSameFrames(clip, cv::CAP_FFMPEG, &frames);
    EXPECT_GT(frames, 2000);
}

TEST_F(VideoFiles, OtherCodecsAndSizesGiveOpenCvsFrames) {
    struct Case {
        const char* name;
        int fourcc;
        cv::Size size;
    };
    // MPEG-4 codes whole blocks of 16x16, so 70x46 is stored as 80x48 and has to be cut back,
    // while 64x48 fits exactly.
    const Case cases[] = {
        {"mpeg4.mp4", cv::VideoWriter::fourcc('m', 'p', '4', 'v'), {64, 48}},
        {"odd.mp4", cv::VideoWriter::fourcc('m', 'p', '4', 'v'), {70, 46}},  // coded larger than shown
        {"mjpeg.avi", cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), {80, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameFrames(clip(c.name, c.fourcc, c.size), cv::CAP_FFMPEG);
    }
}

TEST_F(VideoFiles, NumberedPicturesArePlayedInOrder) {
    fs::create_directories(dir / "frames");
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.png", i);
        // Every channel changes with i, from (40, 225, 7) to (160, 135, 28), so a picture skipped
        // or out of order shows up; PNG keeps the values exactly.
        cv::Mat picture(40, 50, CV_8UC3, cv::Scalar(i * 40, 255 - i * 30, 7 * i));
        ASSERT_TRUE(cv::imwrite((dir / "frames" / name).string(), picture));
    }
    expectSameFrames((dir / "frames/%04d.png").string(), cv::CAP_IMAGES);
}

// A file read to its end starts again from its first frame.
TEST_F(VideoFiles, RewindStartsAgainFromTheFirstFrame) {
    const std::string path = clip("again.mp4", cv::VideoWriter::fourcc('m', 'p', '4', 'v'), {64, 48}, 5);
    tracking::VideoSource source;
    ASSERT_EQ(source.openFile(path), "");
    cv::Mat first, frame;
    ASSERT_EQ(source.read(first), tracking::FrameRead::Frame);
    // Copying a Mat shares its pixels; the clone keeps the first frame whatever later reads do
    // with their buffers.
    first = first.clone();
    while (source.read(frame) == tracking::FrameRead::Frame) {
    }
    ASSERT_TRUE(source.rewind());
    ASSERT_EQ(source.read(frame), tracking::FrameRead::Frame);
    EXPECT_EQ(cv::norm(frame, first, cv::NORM_INF), 0);
}

TEST_F(VideoFiles, FilesThatAreNoVideoAreNamedWithTheReason) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything opens it.
    std::ofstream(dir / "text.mp4") << "this is text, not a video\n";
    const std::string good = clip("good.mp4", cv::VideoWriter::fourcc('m', 'p', '4', 'v'), {64, 48}, 30);
    {
        // The first kilobytes of a real clip: its index is missing.
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The MP4 index is written last, behind the frames, so the first third of the bytes holds
        // none of it.
        std::ofstream(dir / "cut.mp4", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    }
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {(dir / "absent.mp4").string(), ": no such file"},
        {(dir / "text.mp4").string(), ": cannot be opened (not a video)"},
        {(dir / "none/%04d.png").string(), ": no numbered frame found"},
    };
    for (const Case& c : cases) {
        tracking::VideoSource source;
        const std::string error = source.openFile(c.path);
        // rfind from position 0 can match only at the start, so the message has to begin with
        // "video " and the path.
        EXPECT_EQ(error.rfind("video " + c.path, 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A cut file either refuses to open or ends early; it never crashes.
    tracking::VideoSource cut;
    if (cut.openFile((dir / "cut.mp4").string()).empty()) {
        cv::Mat frame;
        int frames = 0;
        while (cut.read(frame) == tracking::FrameRead::Frame) ++frames;
        // The whole clip has 30 frames, so a cut one that opens must give fewer.
        EXPECT_LT(frames, 30);
    }
}

#endif
