// Label pictures read without OpenCV's image-file module give imread's
// pixels: the shipped labels and pictures of each kind a user may add (grey,
// with alpha, 16 bits, palette-free JPEG, Exif-turned JPEG, BMP, TIFF, WebP),
// in colour and in grey; files that are no picture come back empty with
// the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tracking/vision/ImageFile.h"
#include "tests/vision/VisionTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Largest difference from imread's picture, or -1 when the sizes differ.
double difference(const std::string& path, vision::ImageColour colour) {
    const cv::Mat expected = cv::imread(path, colour == vision::ImageColour::Bgr ? cv::IMREAD_COLOR : cv::IMREAD_GRAYSCALE);
    std::string error;
    // These expectations do not stop the helper, so a reported error marks the test failed and the
    // pixels are still compared.
    const cv::Mat got = vision::readImage(path, colour, &error);
    EXPECT_EQ(error, "") << path;
    // cv::norm throws on arrays of different size or type, so both are compared first. A
    // difference is never negative, which keeps -1 distinct from a real result.
    if (got.size() != expected.size() || got.type() != expected.type()) return -1;
    // The largest difference over all pixels and channels: a single wrong channel in one pixel
    // shows, where a mean would hide it.
    return cv::norm(got, expected, cv::NORM_INF);
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // remove_all clears what a crashed run with the same id left.
        dir = fs::temp_directory_path() / ("image_file_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Colour gradients with sharp edges: every conversion shows in them.
        picture.create(45, 61, CV_8UC3);
        // The sides differ (61 by 45), so a quarter turn changes the size. Green wraps past 255 in
        // the lowest rows: at y = 41, x = 6 it is 205 + 54 = 259, stored as 3, which adds hard
        // edges to the gradient.
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < picture.cols; ++x)
                picture.at<cv::Vec3b>(y, x) = {static_cast<uchar>(x * 4), static_cast<uchar>(y * 5 + (x % 7) * 9),
                                               static_cast<uchar>((x / 8 + y / 8) % 2 ? 230 : 20)};
    }
    void TearDown() override { fs::remove_all(dir); }

    // imwrite picks the encoder from the extension in `name`, so the name decides the format under
    // test.
    std::string write(const std::string& name, const cv::Mat& image, const std::vector<int>& params = {}) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(cv::imwrite(path, image, params)) << path;
        return path;
    }

    fs::path dir;
    cv::Mat picture;
};

}  // namespace

TEST(ImageFile, TheShippedLabelsReadAsImreadReadsThem) {
    int labels = 0;
    for (const auto& entry : fs::directory_iterator(visiontest::shippedLabelsDir())) {
        if (entry.path().extension() != ".png") continue;
        ++labels;
        EXPECT_EQ(difference(entry.path().string(), vision::ImageColour::Grey), 0) << entry.path();
        EXPECT_EQ(difference(entry.path().string(), vision::ImageColour::Bgr), 0) << entry.path();
    }
    // Without this, a folder holding no .png would pass with nothing compared.
    EXPECT_GT(labels, 0);
}

TEST_F(ImageFiles, EveryKindOfPictureReadsAsImreadReadsIt) {
    cv::Mat grey, alpha, deep;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(picture, alpha, cv::COLOR_BGR2BGRA);
    // Alpha follows the column, from 0 to 240. imread drops alpha in both modes, so a reader that
    // blended it into the colours would differ.
    alpha.forEach<cv::Vec4b>([](cv::Vec4b& p, const int* at) { p[3] = static_cast<uchar>(at[1] * 4); });
    // The added 3 makes the low byte differ from the high one, so ways of reducing to 8 bits can
    // be told apart: 230 becomes 59113, which gives 230 when the low byte is dropped but 231 when
    // rounded from 256ths.
    picture.convertTo(deep, CV_16UC3, 257.0, 3);
    struct Case {
        std::string path;
        double tolerance;  // levels; FFmpeg's decoders convert a little differently
    };
    // A WebP quality above 100 asks OpenCV for lossless coding.
    const Case cases[] = {
        {write("colour.png", picture), 0},
        {write("grey.png", grey), 0},
        {write("alpha.png", alpha), 0},
        {write("deep.png", deep), 0},
        {write("capitals.PNG", picture), 0},
        {write("photo.jpg", picture, {cv::IMWRITE_JPEG_QUALITY, 80}), 0},
        {write("grey.jpeg", grey), 0},
        {write("picture.bmp", picture), 0},
        {write("picture.tiff", picture), 0},
        {write("picture.webp", picture, {cv::IMWRITE_WEBP_QUALITY, 101}), 0},
    };
    for (const Case& c : cases) {
        EXPECT_LE(difference(c.path, vision::ImageColour::Bgr), c.tolerance) << c.path;
        // imread's own grey for BMP, TIFF and WebP is its cvtColor's, within a level.
        const bool libav = c.path.ends_with(".bmp") || c.path.ends_with(".tiff") || c.path.ends_with(".webp");
        const double d = difference(c.path, vision::ImageColour::Grey);
        // The -1 for a mismatch would slip under the upper bound below, so it is ruled out here.
        EXPECT_GE(d, 0) << c.path;
        EXPECT_LE(d, libav ? 1 : 0) << c.path;
    }
}

// A phone's photo, stored sideways with an Exif orientation, comes upright.
TEST_F(ImageFiles, AJpegIsTurnedByItsExifOrientation) {
    const std::string plain = write("plain.jpg", picture, {cv::IMWRITE_JPEG_QUALITY, 95});
    std::ifstream in(plain, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // An APP1 Exif block (big-endian TIFF, one entry: orientation) after SOI.
    for (int orientation : {3, 6, 8}) {
        // The length is given because the block contains zero bytes, at which a plain C string
        // would end. The 25th byte is the high half of the orientation value.
        std::string exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25);
        exif += static_cast<char>(orientation);
        // Two bytes fill up the entry's four-byte value field; four zeros say that no further
        // directory follows.
        exif += std::string("\0\0\0\0\0\0", 6);
        // The segment length counts its own two bytes but not the marker: 32 + 2 = 34.
        const std::size_t length = exif.size() + 2;
        const std::string marker = std::string("\xff\xe1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff);
        const std::string path = (dir / ("turned" + std::to_string(orientation) + ".jpg")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << bytes.substr(0, 2) + marker + exif + bytes.substr(2);
        SCOPED_TRACE(orientation);
        EXPECT_EQ(difference(path, vision::ImageColour::Bgr), 0);
        EXPECT_EQ(difference(path, vision::ImageColour::Grey), 0);
        // Agreement with imread alone would also hold if neither turned the picture; 6 and 8 must
        // swap the sides, giving 61 rows, while 3 keeps 45.
        EXPECT_EQ(vision::readImage(path, vision::ImageColour::Grey).rows, orientation == 3 ? picture.rows : picture.cols);
    }
}

TEST_F(ImageFiles, FilesThatAreNoPictureComeBackEmptyWithTheReason) {
    const std::string good = write("good.png", picture);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir / "text.png") << "not a picture\n";
    const std::string jpeg = write("good.jpg", picture);
    std::ifstream jin(jpeg, std::ios::binary);
    const std::string jbytes((std::istreambuf_iterator<char>(jin)), {});
    // Twenty bytes keep the JPEG signature but end before any picture data.
    std::ofstream(dir / "cut.jpg", std::ios::binary) << jbytes.substr(0, 20);
    struct Case {
        std::string name, reason;
    };
    const Case cases[] = {
        {"absent.png", "no such file"},
        {"text.png", "not a picture"},
        {"cut.png", ""},
        {"cut.jpg", ""},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so one file's message cannot satisfy the checks of the
        // next.
        std::string error;
        const cv::Mat image = vision::readImage((dir / c.name).string(), vision::ImageColour::Grey, &error);
        EXPECT_TRUE(image.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The reason need only occur somewhere in the message, so the text around it may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}
