// The photo button: a granted press saves one PNG of the screen's size
// without the controls and the overlay, names it by the local time, falls
// back to the persistent folder, and always brings the controls back; other
// answers only log. The feedback wait follows the global time scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "camera/CapturePhoto.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/DebugLog.h"
#include "engine/DeviceStorage.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/PngFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "platform/gallery/GalleryService.h"
#include "platform/permissions/PermissionService.h"

using namespace engine;
using quelvaro::CapturePhoto;
namespace fs = std::filesystem;

namespace {

// Presses the photo button in a small world and inspects the panels, the log and the files that
// result. The background is pure blue, the controls in panel4 are red and the overlay in panel5 is
// green, so a single pixel tells whether a panel got into a photo. A press hides the controls at
// once; the following frames capture the screen, show the overlay, play its animation and bring
// the controls back. Time moves only through frames(), and files are read only after the gallery
// has finished writing.
struct CapturePhotoTest : ::testing::Test {
    fs::path dataDir;
    // The fixed local time decides the file names: 2026-03-04 05:06:07 becomes
    // Screenshot_2026-03-04-050607.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(LocalDateTime{2026, 3, 4, 5, 6, 7});
    std::unique_ptr<World> world;
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    std::shared_ptr<permissions::ScriptedPermissions> permissions = std::make_shared<permissions::ScriptedPermissions>();
    std::shared_ptr<gallery::GalleryService> gallery;
    Image background = Image::create(8, 6, PixelFormat::Rgb8);
    AnimationClip idleClip{.name = "Idle", .length = 0.5f};
    AnimationClip playClip{.name = "Play", .length = 0.5f};
    Node* panel4 = nullptr;
    Node* panel5 = nullptr;
    Animator* animator = nullptr;
    CapturePhoto* capture = nullptr;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per process too: the normal and sanitizer suites may run at once.
        dataDir = fs::temp_directory_path() /
                  (std::string("quelvaro-photo-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        world = std::make_unique<World>(clock);
        world->setDataDir(dataDir.string());
        world->log().addSink(sink);
        world->screen().width = 64;
        world->screen().height = 48;
        DeviceStorage storage(dataDir.string());
        world->setService(std::make_shared<DeviceStorage>(storage));
        world->setService<permissions::PermissionService>(permissions);
        gallery = std::make_shared<gallery::GalleryService>(storage);
        world->setService(gallery);
        for (std::size_t i = 0; i < background.pixels.size(); i += 3) background.pixels[i + 2] = 255;  // blue
        // The provider hands out a pointer to a fixture member, so the image has to live as long
        // as the world; TearDown drops the world first.
        FrameService::install(*world).setBackgroundProvider([this] { return &background; });

        Node* ui = world->createNode("Ui");
        ui->addComponent<Canvas>();
        panel4 = world->createNode("panel4", ui);
        panel4->addComponent<UiImage>()->color = {1, 0, 0, 1};
        panel5 = world->createNode("panel5", ui);
        panel5->addComponent<UiImage>()->color = {0, 1, 0, 1};
        animator = panel5->addComponent<Animator>();
        // The animator holds pointers to the fixture's clips, which therefore must not go away
        // before the world does.
        animator->clips = {&idleClip, &playClip};  // enabling plays Idle
        panel5->setActive(false);
        capture = world->createNode("Photo")->addComponent<CapturePhoto>();
        capture->panel4 = panel4;
        capture->panel5 = panel5;
        capture->animacion = animator;
    }
    void TearDown() override {
        // The world and the gallery are let go before their folder is deleted, as both work with
        // files below it.
        world.reset();
        gallery.reset();
        fs::remove_all(dataDir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Each frame is 0.1 s, so a count of ten is one second of real time.
            clock->advance(0.1);
            world->frame();
        }
    }
    std::vector<std::string> written() {
        // Saving may still be under way when a frame ends; without this wait the list could be
        // read too early.
        gallery->waitIdle();
        return gallery->written();
    }
    int errors() const {
        int n = 0;
        for (const LogEntry& e : sink->entries) n += e.level == LogLevel::error;
        return n;
    }
};

}  // namespace

TEST_F(CapturePhotoTest, GrantedPressSavesTheScreenWithoutThePanelsThenPlaysTheFeedback) {
    frames(1);
    capture->CapturePhotoButtom();
    EXPECT_EQ(sink->texts().back(), "We have permission to access external storage!");
    // The controls are hidden by the press itself, before the next frame is drawn, which is what
    // keeps them out of the picture.
    EXPECT_FALSE(panel4->activeSelf());
    frames(1);  // drawn without the panels, captured at its end
    const std::vector<std::string> files = written();
    ASSERT_EQ(files.size(), 1u);
    // The two frames have moved the clock by only 0.2 s, so the name still carries second 07.
    EXPECT_EQ(fs::path(files[0]), dataDir / "sdcard/DCIM/Quelvaro/Screenshot_2026-03-04-050607.png");
    Image photo;
    ASSERT_EQ(PngFile::load(files[0], photo), "");
    ASSERT_EQ(photo.width, 64);
    ASSERT_EQ(photo.height, 48);
    EXPECT_EQ(photo.format, PixelFormat::Rgb8);
    // Samples a grid of 7 rows by 13 columns across the whole picture, not every pixel.
    for (int y = 0; y < photo.height; y += 7)
        for (int x = 0; x < photo.width; x += 5) {
            const std::uint8_t* p = photo.pixel(x, y);
            ASSERT_EQ(p[0], 0) << x << "," << y;  // no red controls, no green overlay
            ASSERT_EQ(p[1], 0) << x << "," << y;
            ASSERT_EQ(p[2], 255) << x << "," << y;
        }
    // Beside the photo the gallery keeps an index of the album, with the file name on its first
    // line.
    std::ifstream index(dataDir / "sdcard/DCIM/Quelvaro/.album-Quelvaro");
    std::string line;
    std::getline(index, line);
    EXPECT_EQ(line, "Screenshot_2026-03-04-050607.png");

    // The feedback is spread over frames: none in the capturing frame, the overlay in Idle one
    // frame later, and Play one frame after that.
    EXPECT_FALSE(panel5->activeSelf());
    frames(1);
    EXPECT_TRUE(panel5->activeSelf());
    EXPECT_EQ(animator->currentState(), "Idle");
    frames(1);
    EXPECT_EQ(animator->currentState(), "Play");
    frames(14);  // 1.4 s of the 1.5 s feedback
    EXPECT_TRUE(panel5->activeSelf());
    EXPECT_FALSE(panel4->activeSelf());
    // These bring the wait to 1.6 s, past its 1.5 s and clear of rounding at the exact end.
    frames(2);
    EXPECT_FALSE(panel5->activeSelf());
    EXPECT_TRUE(panel4->activeSelf());
    EXPECT_EQ(errors(), 0);
}

TEST_F(CapturePhotoTest, DeniedOrShouldAskOnlyLogsTheAnswer) {
    struct Case {
        permissions::PermissionAnswer answer;
        const char* line;
    };
    for (Case c : {Case{permissions::PermissionAnswer::Denied, "Permission state: Denied"},
                   Case{permissions::PermissionAnswer::ShouldAsk, "Permission state: ShouldAsk"}}) {
        permissions->setAnswer(c.answer);
        capture->CapturePhotoButtom();
        EXPECT_EQ(sink->texts().back(), c.line);
        // A few frames are run so that a capture or an overlay started by the press would have
        // time to show.
        frames(3);
        EXPECT_TRUE(panel4->activeSelf());
        EXPECT_FALSE(panel5->activeSelf());
    }
    EXPECT_TRUE(written().empty());
    // A refused press does not even create the album folder.
    EXPECT_FALSE(fs::exists(dataDir / "sdcard/DCIM/Quelvaro"));
}

TEST_F(CapturePhotoTest, PhotoNamesAreZeroPaddedWithA24HourClock) {
    struct Case {
        LocalDateTime when;
        const char* name;
    };
    // Every field is padded to its full width, the year to four digits, so 987 becomes 0987. One
    // in the afternoon is written 13, and midnight 00.
    for (Case c : {Case{{2026, 1, 2, 3, 4, 5}, "Screenshot_2026-01-02-030405"},
                   Case{{2026, 12, 31, 23, 59, 59}, "Screenshot_2026-12-31-235959"},
                   Case{{987, 7, 9, 0, 0, 0}, "Screenshot_0987-07-09-000000"},
                   Case{{2027, 10, 10, 13, 10, 0}, "Screenshot_2027-10-10-131000"}})
        EXPECT_EQ(CapturePhoto::photoName(c.when), c.name);
}

TEST_F(CapturePhotoTest, TwoPhotosInOneSecondShareTheNameAndBothAreKept) {
    frames(1);
    capture->CapturePhotoButtom();
    // Both presses come before any frame, so they share the same second and are captured in the
    // same frame. The second file gets _1 before its extension and does not overwrite the first.
    capture->CapturePhotoButtom();
    frames(1);
    const std::vector<std::string> files = written();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fs::path(files[0]).filename(), "Screenshot_2026-03-04-050607.png");
    EXPECT_EQ(fs::path(files[1]).filename(), "Screenshot_2026-03-04-050607_1.png");
}

TEST_F(CapturePhotoTest, UnavailablePictureFolderFallsBackToThePersistentFolder) {
    // A file where the folder should be: it can be neither found nor created.
    fs::create_directories(dataDir / "sdcard/DCIM");
    // Its parent folder was made just above, since a stream creates the file but no missing
    // folders.
    std::ofstream(dataDir / "sdcard/DCIM/Quelvaro") << "not a folder";
    frames(1);
    capture->CapturePhotoButtom();
    frames(1);
    const std::vector<std::string> files = written();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]), dataDir / "persistent/Screenshot_2026-03-04-050607.png");
}

TEST_F(CapturePhotoTest, APictureFolderThatTakesNoFilesIsReportedAndThePersistentFolderUsed) {
    // The folder is there but no file can be made in it, not even by root:
    // it stands for a read-only one.
    fs::create_directories(dataDir / "sdcard/DCIM");
    // The kernel's /sys refuses new files, whoever asks. Only the link lies in the test folder:
    // remove_all in TearDown deletes the link and does not follow it.
    fs::create_directory_symlink("/sys", dataDir / "sdcard/DCIM/Quelvaro");
    frames(1);
    capture->CapturePhotoButtom();
    frames(1);
    const std::vector<std::string> files = written();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]), dataDir / "persistent/Screenshot_2026-03-04-050607.png");
    // The failed save is reported once, although the photo itself is kept in the other folder.
    ASSERT_EQ(errors(), 1);
    for (const LogEntry& e : sink->entries) {
        if (e.level != LogLevel::error) continue;
        // The message names the folder as the phone sees it, from /sdcard on, and not the
        // temporary folder of the test.
        EXPECT_EQ(e.text,
                  "CapturePhoto: cannot save /sdcard/DCIM/Quelvaro/Screenshot_2026-03-04-050607.png: Permission "
                  "denied; saving it in the persistent data folder instead");
    }
    // The failure has already been passed on to the log, so nothing is left waiting in the
    // gallery.
    EXPECT_TRUE(gallery->takeErrors().empty());
}

TEST_F(CapturePhotoTest, AFailedCaptureStillBringsTheControlsBack) {
    // Taking the gallery away makes the capture fail after the press has already hidden the
    // controls.
    world->setService<gallery::GalleryService>(nullptr);
    capture->CapturePhotoButtom();
    // Two seconds, longer than the 1.5 s feedback, so the controls must be back whichever way the
    // failure is handled.
    frames(20);
    EXPECT_EQ(errors(), 1);
    EXPECT_NE(sink->entries.back().text.find("Capture"), std::string::npos);
    EXPECT_TRUE(panel4->activeSelf());
    EXPECT_FALSE(panel5->activeSelf());
}

TEST_F(CapturePhotoTest, TheFeedbackWaitStretchesWithASlowTimeScale) {
    // At half speed the 1.5 s wait takes 3 s of real time, or 30 frames of 0.1 s.
    world->setTimeScale(0.5);
    capture->CapturePhotoButtom();
    frames(3);  // capture, overlay, animation
    frames(29);  // 2.9 s real = 1.45 s scaled
    EXPECT_FALSE(panel4->activeSelf());
    // Now 3.1 s real, or 1.55 s scaled, have gone by and the wait is over.
    frames(2);
    EXPECT_TRUE(panel4->activeSelf());
}

TEST_F(CapturePhotoTest, CaptureOnItsOwnDrawsTheScreenAsItIsNow) {
    frames(1);  // nothing wanted this frame: not drawn
    // Called directly, without the button's steps around it, so nothing hides the controls. The
    // frame before was not drawn, so the picture has to be rendered within this call.
    capture->Capture();
    const std::vector<std::string> files = written();
    ASSERT_EQ(files.size(), 1u);
    Image photo;
    ASSERT_EQ(PngFile::load(files[0], photo), "");
    // Red at full strength comes from panel4; the background alone would give 0 here.
    EXPECT_EQ(photo.pixel(10, 10)[0], 255);  // the controls of panel4 are on screen
}
