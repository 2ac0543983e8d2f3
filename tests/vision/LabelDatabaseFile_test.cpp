#include "platform/tracking/vision/BinaryStream.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelDatabaseFile.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace vision;
namespace fs = std::filesystem;

namespace {

// A labels folder of three labels, one image too poor to track and a
// labels.json, and a folder for its saved database.
struct Folders {
    visiontest::TempDir labels, saved;
    Folders() {
        for (const char* name : {"Lunaro_Tinto", "Morvena_Vospel", "Morvena_Halvic"}) cv::imwrite(labels / (std::string(name) + ".png"), drawLabel(name));
        cv::imwrite(labels / "Morvena_Blank.png", cv::Mat(500, 400, CV_8UC3, cv::Scalar(200, 200, 200)));
        std::ofstream(labels / "labels.json") << R"({"Lunaro_Tinto": {"width": 0.075}, "Morvena_Vospel": {"diameter": 0.074}})";
    }
    LabelDatabaseOptions options() const {
        LabelDatabaseOptions o;
        o.savedDatabaseFolder = saved.path.string();
        return o;
    }
    LabelDatabase load(LabelDatabaseOptions o) const { return LabelDatabase::loadFolder(labels.path.string(), o); }
    LabelDatabase load() const { return load(options()); }
    std::string file() const { return LabelDatabaseFile::pathFor(saved.path.string(), labels.path.string()); }
};

void expectSame(const LabelDatabase& a, const LabelDatabase& b) {
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.warnings(), b.warnings());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ReferenceLabel &x = a.label(i), &y = b.label(i);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.path, y.path);
        EXPECT_EQ(x.widthMetres, y.widthMetres);
        EXPECT_EQ(x.diameterMetres, y.diameterMetres);
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.levels, y.levels);
        EXPECT_EQ(x.thumbnailLevel, y.thumbnailLevel);
        EXPECT_EQ(cv::norm(a.thumbnail(i), b.thumbnail(i), cv::NORM_INF), 0.0);
        EXPECT_EQ(cv::norm(a.reference(i), b.reference(i), cv::NORM_INF), 0.0);
        EXPECT_EQ(x.keypoints, y.keypoints);
        EXPECT_EQ(cv::norm(x.descriptors, y.descriptors, cv::NORM_HAMMING), 0.0);
        EXPECT_EQ(x.trackPoints, y.trackPoints);
        EXPECT_EQ(cv::norm(a.distinctiveness(i), b.distinctiveness(i), cv::NORM_INF), 0.0);
    }
}

}  // namespace

// The second load reads the saved database and gives the same labels, the
// same warnings and the same recognition as reading the images.
TEST(LabelDatabaseFile, SecondLoadReadsTheSavedDatabase) {
    Folders f;
    const LabelDatabase built = f.load();
    EXPECT_FALSE(built.fromSavedDatabase());
    EXPECT_EQ(built.savedDatabaseNote(), "written to " + f.file());
    ASSERT_TRUE(fs::exists(f.file()));
    const LabelDatabase saved = f.load();
    EXPECT_TRUE(saved.fromSavedDatabase());
    EXPECT_EQ(saved.savedDatabaseNote(), "read from " + f.file());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.warnings().size(), 1u);  // the blank image, as when built
    // The thumbnails are made on first need, here by several threads at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (std::size_t i = 0; i < saved.size(); ++i)
                EXPECT_EQ(cv::norm(saved.thumbnail(i), built.thumbnail(i), cv::NORM_INF), 0.0);
        });
    for (auto& t : threads) t.join();
    expectSame(built, saved);
    EXPECT_DOUBLE_EQ(saved.label(static_cast<std::size_t>(saved.find("Lunaro_Tinto"))).widthMetres, 0.075);
    EXPECT_DOUBLE_EQ(saved.label(static_cast<std::size_t>(saved.find("Morvena_Vospel"))).diameterMetres, 0.074);

    SequenceOptions o;
    o.frameSize = {480, 360};
    o.frames = 3;
    o.distanceMetres = 0.25;
    SequenceGenerator gen({{"Morvena_Halvic", drawLabel("Morvena_Halvic"), 0.08, {0, 0}}}, o);
    LabelRecognizer a(built, gen.intrinsics()), b(saved, gen.intrinsics());
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    while (gen.next(frame, truth)) {
        const FrameResult &ra = a.process(frame), &rb = b.process(frame);
        ASSERT_EQ(ra.labels.size(), 1u);
        ASSERT_EQ(rb.labels.size(), 1u);
        EXPECT_EQ(ra.labels[0].name, rb.labels[0].name);
        EXPECT_EQ(alignmentError(ra.labels[0].corners, rb.labels[0].corners), 0.0);
    }
}

// A saved database made from other images, labels.json or options, of
// another format, truncated or damaged is never used: the labels come from
// the images, and the file is written anew.
TEST(LabelDatabaseFile, StaleOrDamagedFilesAreRebuilt) {
    struct Case {
        const char* what;
        std::function<void(Folders&)> change;
        std::function<void(const LabelDatabase&)> check;
        std::string reason = "made from other images or options";
    };
    auto patch = [](const std::string& file, std::streamoff at, char byte) {
        std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(at);
        io.put(byte);
    };
    const std::vector<Case> cases{
        {"an image replaced",
         [](Folders& f) { cv::imwrite(f.labels / "Morvena_Vospel.png", drawLabel("Morvena_Vospel", {400, 500}, 99u)); },
         {}},
        {"labels.json changed", [](Folders& f) { std::ofstream(f.labels / "labels.json") << R"({"Lunaro_Tinto": {"width": 0.07}})"; },
         [](const LabelDatabase& db) { EXPECT_DOUBLE_EQ(db.label(static_cast<std::size_t>(db.find("Lunaro_Tinto"))).widthMetres, 0.07); }},
        {"an image added", [](Folders& f) { cv::imwrite(f.labels / "Lunaro_Blanco.png", drawLabel("Lunaro_Blanco")); },
         [](const LabelDatabase& db) { EXPECT_GE(db.find("Lunaro_Blanco"), 0); }},
        {"a byte flipped", [&](Folders& f) { patch(f.file(), static_cast<std::streamoff>(fs::file_size(f.file()) / 2), '\x5a'); }, {},
         "damaged (checksum)"},
        {"another format version", [&](Folders& f) { patch(f.file(), 8, '\x7f'); }, {},
         "format version 127, not " + std::to_string(LabelDatabaseFile::kFormatVersion)},
        {"truncated", [](Folders& f) { fs::resize_file(f.file(), fs::file_size(f.file()) - 100); }, {}, "truncated or overlong"},
        {"not a database", [](Folders& f) { std::ofstream(f.file(), std::ios::trunc) << "not a database"; }, {}, "shorter than its header"},
    };
    for (const auto& c : cases) {
        Folders f;
        f.load();
        c.change(f);
        const LabelDatabase db = f.load();
        EXPECT_FALSE(db.fromSavedDatabase()) << c.what;
        EXPECT_EQ(db.savedDatabaseNote(), "written to " + f.file() + ": the one there was " + c.reason) << c.what;
        EXPECT_EQ(db.size(), c.what == std::string("an image added") ? 4u : 3u) << c.what;
        if (c.check) c.check(db);
        expectSame(db, f.load(LabelDatabaseOptions{}));  // as read from the images alone
        EXPECT_TRUE(f.load().fromSavedDatabase()) << c.what << ": written anew";
    }
    // Other options make another database.
    Folders f;
    f.load();
    LabelDatabaseOptions fewer = f.options();
    fewer.featuresPerLabel = 500;
    const LabelDatabase db = f.load(fewer);
    EXPECT_FALSE(db.fromSavedDatabase());
    EXPECT_LE(db.label(0).keypoints.size(), 500u);
}

// A loaded database reads its references from the file it was loaded from:
// a newer file renamed over it leaves them readable; bytes changed in place
// are refused (no reference, no pyramid, a blank thumbnail for a label not
// compared before), and a recogniser on it still finds a label whose
// thumbnail was made, without lining it up with its reference.
TEST(LabelDatabaseFile, ReferencesAreReadBackFromTheLoadedFile) {
    Folders f;
    const LabelDatabase built = f.load();
    const LabelDatabase saved = f.load();
    ASSERT_TRUE(saved.fromSavedDatabase());
    const std::size_t halvic = static_cast<std::size_t>(saved.find("Morvena_Halvic"));
    const cv::Mat before = saved.reference(halvic);
    ASSERT_EQ(before.size(), saved.label(halvic).size);

    cv::imwrite(f.labels / "Lunaro_Blanco.png", drawLabel("Lunaro_Blanco"));  // the next load writes a new file
    EXPECT_FALSE(f.load().fromSavedDatabase());
    EXPECT_EQ(cv::norm(saved.reference(halvic), before, cv::NORM_INF), 0.0);

    // The new file's bytes overwritten in place under the database that read it.
    const LabelDatabase reread = f.load();
    ASSERT_TRUE(reread.fromSavedDatabase());
    const cv::Mat halvicThumbnail = reread.thumbnail(static_cast<std::size_t>(reread.find("Morvena_Halvic"))).clone();
    {
        std::fstream io(f.file(), std::ios::in | std::ios::out | std::ios::binary);
        const std::string zeros(static_cast<std::size_t>(fs::file_size(f.file()) - 64), '\0');
        io.seekp(64);
        io.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    const std::size_t damaged = static_cast<std::size_t>(reread.find("Morvena_Halvic"));
    EXPECT_TRUE(reread.reference(damaged).empty());
    std::vector<cv::Mat> pyramid;
    EXPECT_FALSE(reread.pyramid(damaged, pyramid));
    EXPECT_EQ(cv::norm(reread.thumbnail(damaged), halvicThumbnail, cv::NORM_INF), 0.0);  // made before: kept
    const std::size_t vospel = static_cast<std::size_t>(reread.find("Morvena_Vospel"));
    const cv::Mat blank = reread.thumbnail(vospel);
    EXPECT_EQ(blank.size(), reread.label(vospel).levelSize(reread.appearanceLevel(vospel)));
    EXPECT_EQ(cv::countNonZero(blank), 0);
    EXPECT_EQ(reread.appearanceScore(vospel, blank), 0.0);

    SequenceOptions o;
    o.frameSize = {480, 360};
    o.frames = 12;
    o.distanceMetres = 0.25;
    SequenceGenerator gen({{"Morvena_Halvic", drawLabel("Morvena_Halvic"), 0.08, {0, 0}}}, o);
    LabelRecognizer rec(reread, gen.intrinsics());
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    int found = 0;
    while (gen.next(frame, truth)) found += static_cast<int>(rec.process(frame).labels.size());
    EXPECT_GT(found, 0);
}

TEST(LabelDatabaseFile, AnUnwritableFolderIsAWarningAndTheLabelsStillLoad) {
    Folders f;
    // A plain file stands where a folder would be needed, so "file/below" cannot be created,
    // whatever rights the test runs with.
    std::ofstream(f.saved / "file") << "x";
    LabelDatabaseOptions o = f.options();
    o.savedDatabaseFolder = f.saved / "file/below";
    const LabelDatabase db = f.load(o);
    EXPECT_EQ(db.size(), 3u);
    // The blank image gives the first warning and the failed save the last, which is why back() is
    // examined.
    ASSERT_EQ(db.warnings().size(), 2u);
    EXPECT_NE(db.warnings().back().find("saved label database cannot be written"), std::string::npos) << db.warnings().back();
    EXPECT_NE(db.warnings().back().find("file/below"), std::string::npos) << db.warnings().back();
}

namespace {

// A write killed part of the way leaves its temporary (PATH.tmpPID): the next
// load removes it once its process is gone, and leaves a live run's alone.
TEST(LabelDatabaseFile, TemporariesOfKilledWritesGoAtTheNextLoad) {
    Folders f;
    f.load();  // the saved file is there: the next load only reads it
    const std::string gone = f.file() + ".tmp999999999";  // above any process id
    const std::string live = f.file() + ".tmp" + std::to_string(::getpid());
    const std::string other = f.file() + ".tmpnotes";
    for (const std::string& name : {gone, live, other}) std::ofstream(name) << "part of a database";
    f.load();
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace

// A large saved database is hashed a few megabytes at a time: the hash of
// the pieces must be the hash of the whole, wherever the pieces end.
TEST(LabelDatabaseFile, TheHashOfBytesInPiecesIsTheHashOfTheWhole) {
    std::vector<std::uint8_t> bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    for (const std::size_t size : {0, 5, 31, 32, 33, 96, 107, 1000})
        for (const std::size_t firstPiece : {0, 32, 64, 96}) {
            if (firstPiece > size) continue;
            ByteHash hash(3);
            hash.blocks(bytes.data(), firstPiece);
            const std::size_t second = (size - firstPiece) / 2 / 32 * 32;
            hash.blocks(bytes.data() + firstPiece, second);
            EXPECT_EQ(hash.finish(bytes.data() + firstPiece + second, size - firstPiece - second), hashBytes(bytes.data(), size, 3))
                << size << " bytes, pieces of " << firstPiece << " and " << second;
        }
}
