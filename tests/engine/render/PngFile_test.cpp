/*
 * Saves generated images to disk and loads them back, then feeds the loader damaged or absent
 * files and the saver targets and images it has to refuse. Both calls answer with a string, empty
 * on success and otherwise the reason. Tests share no files, since the fixture makes a folder
 * before each one and deletes it afterwards.
 */
#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("png_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must exist before a test writes, as neither the stream nor the saver is asked to make
        // it.
        std::filesystem::create_directories(dir_);
    }
    // Runs even when an ASSERT has ended the test body early.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

Image pattern(int width, int height, PixelFormat format) {
    Image image = Image::create(width, height, format);
    // The bytes run 11, 48, 85, 122 and wrap at 256 (index 7 gives 270, stored as 14). As 37 is
    // odd, no value recurs within 256 bytes, so swapped channels or shifted rows show up.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return image;
}

TEST_F(PngFileTest, RoundTripKeepsSizeFormatAndEveryByte) {
    for (PixelFormat format : {PixelFormat::Rgb8, PixelFormat::Rgba8}) {
        Image written = pattern(7, 5, format);
        const std::string file = path("picture.png");
        // The second pass overwrites the first pass's file, so a stale RGB picture would fail the
        // format check.
        ASSERT_EQ(PngFile::save(file, written), "");
        Image read;
        ASSERT_EQ(PngFile::load(file, read), "");
        EXPECT_EQ(read.width, 7);
        EXPECT_EQ(read.height, 5);
        EXPECT_EQ(read.format, format);
        EXPECT_EQ(read.pixels, written.pixels);
    }
}

TEST_F(PngFileTest, BrokenOrMissingFilesGiveAnErrorNamingTheFile) {
    const std::string garbage = path("garbage.png");
    std::ofstream(garbage) << "this is not a png";
    // A real PNG cut short inside its pixel data.
    const std::string truncated = path("truncated.png");
    ASSERT_EQ(PngFile::save(truncated, pattern(64, 64, PixelFormat::Rgb8)), "");
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    const std::string missing = path("missing.png");

    for (const std::string& file : {garbage, truncated, missing}) {
        // Starts filled, so the emptiness checks below prove that a failed load clears the
        // caller's image.
        Image image = pattern(2, 2, PixelFormat::Rgb8);
        std::string error = PngFile::load(file, image);
        EXPECT_NE(error.find(file), std::string::npos) << error;
        // Twenty characters beyond the path leave room for a reason, not just the name.
        EXPECT_GT(error.size(), file.size() + 20) << "no reason given: " << error;
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(image.pixels.empty());
    }
    Image image;
    EXPECT_NE(PngFile::load(garbage, image).find("not a PNG file"), std::string::npos);
}

TEST_F(PngFileTest, SavingFailuresAreReportedNotThrown) {
    const std::string unwritable = path("no/such/folder/out.png");
    std::string error = PngFile::save(unwritable, pattern(2, 2, PixelFormat::Rgb8));
    EXPECT_NE(error.find(unwritable), std::string::npos) << error;

    Image inconsistent = Image::create(4, 4, PixelFormat::Rgb8);
    // A 4 x 4 RGB image needs 48 bytes; only 10 remain.
    inconsistent.pixels.resize(10);
    EXPECT_NE(PngFile::save(path("bad.png"), inconsistent), "");
    EXPECT_NE(PngFile::save(path("empty.png"), Image{}), "");
}

}  // namespace
}  // namespace engine
