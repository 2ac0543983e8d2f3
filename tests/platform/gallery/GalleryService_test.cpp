// The gallery: every save is a whole PNG under its name or one error line
// naming the file and why, whatever the disk does (fills up, takes no files,
// throws); leftovers of killed writes go; a data folder given with ".."
// steps still contains its pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/DeviceStorage.h"
#include "engine/host/EngineHost.h"
#include "engine/render/PngFile.h"
#include "platform/gallery/GalleryService.h"

namespace fs = std::filesystem;
using gallery::GalleryService;

namespace {

// A disk that takes `bytes` more bytes, then answers "no space left".
GalleryService::FileCalls diskOf(std::size_t bytes) {
    // Just the write call is replaced; the other file calls stay the real ones, so files are
    // really created and removed.
    GalleryService::FileCalls calls = GalleryService::FileCalls::system();
    // The count is shared because the closure is copied along with the FileCalls. All copies draw
    // on one allowance, which covers every file written, not each file separately.
    auto left = std::make_shared<std::size_t>(bytes);
    calls.write = [left](int fd, const void* data, std::size_t size) -> ssize_t {
        if (*left == 0) {
            errno = ENOSPC;
            return -1;
        }
        // The last write that still fits is cut short, as a real disk may do: with 100 bytes left
        // and 150 asked for, it writes 100 and the next call fails with ENOSPC. A writer must
        // therefore go on after a short count to learn of the error.
        const std::size_t n = std::min(size, *left);
        *left -= n;
        return ::write(fd, data, n);
    };
    return calls;
}

GalleryService::FileCalls readOnly() {
    GalleryService::FileCalls calls = GalleryService::FileCalls::system();
    // Opening fails before any file exists, so the folder must stay empty; the errno value
    // supplies the reason in the error line.
    calls.open = [](const char*, int, mode_t) {
        errno = EROFS;
        return -1;
    };
    return calls;
}

GalleryService::FileCalls throwingWrite() {
    GalleryService::FileCalls calls = GalleryService::FileCalls::system();
    // This fails by exception instead of by a return value and errno. The text of the exception
    // has to end up in the error line.
    calls.write = [](int, const void*, std::size_t) -> ssize_t { throw std::runtime_error("the stand-in disk broke"); };
    return calls;
}

engine::Image picture(int width = 32, int height = 24) {
    engine::Image image = engine::Image::create(width, height, engine::PixelFormat::Rgb8);
    // The cast wraps at 256, so byte 37 is 259 - 256 = 3. The varied pattern makes missing or
    // shifted data show up when the pixels are compared.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 7);
    return image;
}

std::size_t pngSize(const engine::Image& image) {
    std::vector<std::uint8_t> bytes;
    // The disk sizes in the tests are worked out from this length, so they hold as long as the
    // same picture encodes to the same number of bytes.
    EXPECT_EQ(engine::PngFile::encode(image, bytes), "");
    return bytes.size();
}

// The names in a folder, sorted ("" when it does not exist).
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code the iterator reports a missing folder instead of throwing, and the list
    // stays empty.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison. A dot sorts before
    // letters, which puts ".album-Quelvaro" ahead of "Shot.png" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

struct GalleryTest : ::testing::Test {
    // The process id and the test name keep test runs that go on side by side out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() /
                   ("gallery_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    GalleryTest() {
        // An earlier process with the same id may have left this folder behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~GalleryTest() override { fs::remove_all(dir); }
};

TEST_F(GalleryTest, EverySaveIsAWholePictureOrOneErrorNamingTheFile) {
    const std::string photo = "/sdcard/DCIM/Quelvaro/Shot.png";
    // There is no leading slash here, unlike in the device path above: joining an absolute path
    // with / would drop the data folder in front of it.
    const fs::path folder = "sdcard/DCIM/Quelvaro";
    const std::size_t size = pngSize(picture());
    struct Case {
        std::string name;
        GalleryService::FileCalls calls;
        std::string fileName;
        std::vector<std::string> errors;
        std::vector<std::string> filesAfter;  // in `folder` under the case's data folder
        std::vector<std::string> filesBefore = {};
    };
    // "disk_full" stops halfway through the picture, so neither it nor an index may remain.
    // "disk_full_at_the_index" has room for the whole picture and 3 more bytes, too few for the
    // album line "Shot.png\n" of 9 bytes, so the picture stays and the error concerns the index
    // alone.
    const std::vector<Case> cases = {
        {"whole", GalleryService::FileCalls::system(), photo, {}, {".album-Quelvaro", "Shot.png"}},
        {"name_taken", GalleryService::FileCalls::system(), photo, {},
         {".album-Quelvaro", "Shot.png", "Shot_1.png"}, {"Shot.png"}},
        {"disk_full", diskOf(size / 2), photo, {"gallery: cannot save " + photo + ": No space left on device"}, {}},
        {"disk_full_at_the_index", diskOf(size + 3), photo,
         {"gallery: cannot save " + photo + ": the picture is saved, but the album index " +
          (dir / "disk_full_at_the_index" / folder / ".album-Quelvaro").string() +
          " is not: No space left on device"},
         {".album-Quelvaro", "Shot.png"}},
        {"read_only", readOnly(), photo, {"gallery: cannot save " + photo + ": Read-only file system"}, {}},
        {"write_throws", throwingWrite(), photo, {"gallery: cannot save " + photo + ": the stand-in disk broke"}, {}},
        {"outside", GalleryService::FileCalls::system(), "/etc/Shot.png",
         {"gallery: cannot save /etc/Shot.png: the path is outside the device storage"}, {}},
        {"parent_steps", GalleryService::FileCalls::system(), "/sdcard/../../Shot.png",
         {"gallery: cannot save /sdcard/../../Shot.png: the path is outside the device storage"}, {}},
        {"not_png", GalleryService::FileCalls::system(), "/sdcard/DCIM/Quelvaro/Shot.jpg",
         {"gallery: cannot save /sdcard/DCIM/Quelvaro/Shot.jpg: only .png pictures are supported"}, {}},
        // Temporaries of a process killed mid-write go with the next save into that folder.
        {"leftovers", GalleryService::FileCalls::system(), photo, {}, {".album-Quelvaro", "Shot.png"},
         {".Shot.png.part-4242-1", ".Other.png.part-1-9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        fs::create_directories(data / folder);
        // In "name_taken" this puts a Shot.png in the way, so the new picture has to go to
        // Shot_1.png.
        for (const std::string& f : c.filesBefore) std::ofstream(data / folder / f) << "old";
        std::vector<std::string> written;
        {
            GalleryService service(engine::DeviceStorage(data.string()), c.calls);
            service.saveImage(picture(), "Quelvaro", c.fileName);
            // With threads the save is done by a worker, so the errors and the written list are
            // complete only after this wait.
            service.waitIdle();
            EXPECT_EQ(service.takeErrors(), c.errors);
            // The list is copied out because the service ends with this block, before the folder
            // is examined.
            written = service.written();
        }
        EXPECT_EQ(namesIn(data / folder), c.filesAfter);
        for (const std::string& file : written) {
            engine::Image back;
            // Loading the file back and comparing pixels proves it whole; PNG is lossless, so the
            // match must be exact.
            EXPECT_EQ(engine::PngFile::load(file, back), "") << file;
            EXPECT_EQ(back.pixels, picture().pixels) << file;
        }
    }
}

// A disk with room for some of twenty photos: each is a whole file or an
// error line naming it, none is torn, no temporary stays, and the worker
// goes on after every failure.
TEST_F(GalleryTest, AFullDiskLeavesEveryPhotoWholeOrReported) {
    // The allowance sets 12 bytes aside for each album line, while the longest takes 11. What is
    // left over after twelve photos is half a picture and a few bytes, so the thirteenth fails
    // partway and uses up the rest, and every later write finds the disk full.
    const std::size_t size = pngSize(picture());
    // Room for twelve photos and their album lines ("Shot11.png\n" and shorter), and half of a thirteenth.
    GalleryService service(engine::DeviceStorage(dir.string()), diskOf(12 * (size + 12) + size / 2));
    auto name = [](int i) { return "/sdcard/DCIM/Quelvaro/Shot" + std::to_string(i) + ".png"; };
    for (int i = 0; i < 20; ++i) service.saveImage(picture(), "Quelvaro", name(i));
    service.waitIdle();
    const std::vector<std::string> errors = service.takeErrors();
    int whole = 0;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(name(i));
        engine::Image back;
        // Plain joining works because the device path begins with a slash: the data folder is
        // followed directly by /sdcard.
        const bool saved = engine::PngFile::load(dir.string() + name(i), back).empty();
        const bool reported = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            // rfind with position 0 looks at the start of the line only, so this is a prefix test;
            // the reason after the colon is left open.
            return e.rfind("gallery: cannot save " + name(i) + ": ", 0) == 0;
        });
        EXPECT_TRUE(saved || reported);
        EXPECT_TRUE(saved || !fs::exists(dir.string() + name(i)));  // never a torn file
        whole += saved;
    }
    EXPECT_EQ(whole, 12);
    for (const std::string& file : namesIn(dir / "sdcard/DCIM/Quelvaro"))
        EXPECT_EQ(file.find(".part-"), std::string::npos) << file;
}

TEST_F(GalleryTest, ADataFolderGivenWithParentStepsStillHoldsItsPictures) {
    fs::create_directories(dir / "data");
    const fs::path relative = fs::relative(dir / "data", fs::current_path());
    // Two spellings of the same folder, one with a parent step and one relative to the working
    // directory. Both must come out as the plain absolute path, or the check that a picture lies
    // inside the storage would compare unlike paths.
    for (const fs::path& given : {dir / "data" / "sub" / "..", relative}) {
        SCOPED_TRACE(given.string());
        // The folder has to exist for the "sub/.." spelling to be resolved on disk.
        fs::create_directories(dir / "data" / "sub");
        engine::DeviceStorage storage(given.string());
        EXPECT_EQ(storage.dataDir(), (dir / "data").string());
        GalleryService service(storage);
        service.saveImage(picture(), "Quelvaro", storage.persistentDataPath() + "/Shot.png");
        service.waitIdle();
        EXPECT_EQ(service.takeErrors(), std::vector<std::string>{});
        EXPECT_EQ(service.written(), std::vector<std::string>{(dir / "data/persistent/Shot.png").string()});
        // Without this the second spelling would find Shot.png taken and save under a numbered
        // name.
        fs::remove_all(dir / "data" / "persistent");
    }
}

// A machine without threads (a browser page) writes each photo inside
// saveImage: whole, listed and with its errors, before the call returns.
TEST_F(GalleryTest, WithoutThreadsEachSaveIsDoneWhenItReturns) {
    // The host is shared by the whole process, so it is kept here and put back at the end. The
    // checks between are EXPECTs, which carry on after a failure, so the restore is still reached.
    const engine::host::EngineHost before = engine::host::current();
    engine::host::EngineHost noThreads = before;
    noThreads.hasThreads = false;
    // Installed before the services are constructed, so that they start out on a machine without
    // threads.
    engine::host::install(noThreads);
    {
        engine::DeviceStorage storage(dir.string());
        GalleryService service(storage);
        service.saveImage(picture(), "Quelvaro", "/sdcard/DCIM/Quelvaro/Shot.png");
        // There is no waitIdle before this check on purpose: the file, its index and the written
        // list must be ready as soon as saveImage returns.
        EXPECT_EQ(service.written(), std::vector<std::string>{(dir / "sdcard/DCIM/Quelvaro/Shot.png").string()});
        EXPECT_EQ(namesIn(dir / "sdcard/DCIM/Quelvaro"), (std::vector<std::string>{".album-Quelvaro", "Shot.png"}));
        GalleryService refused(storage, readOnly());
        refused.saveImage(picture(), "Quelvaro", "/sdcard/DCIM/Quelvaro/Other.png");
        // A failed save is just as immediate: its one error line is there at once and nothing is
        // listed as written.
        EXPECT_EQ(refused.takeErrors().size(), 1u);
        EXPECT_TRUE(refused.written().empty());
    }
    // Both services have ended with the block above, so neither sees the host change under it.
    engine::host::install(before);
}

}  // namespace
