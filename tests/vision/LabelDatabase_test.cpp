#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/LabelArt.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fstream>

using namespace vision;
namespace fs = std::filesystem;

namespace {

// All parts must occur in one and the same warning, so a name in one message and a reason in
// another do not add up to a match.
bool anyWarningHas(const LabelDatabase& db, const std::vector<std::string>& parts) {
    for (const auto& w : db.warnings()) {
        bool all = true;
        for (const auto& p : parts) all = all && w.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

}  // namespace

TEST(LabelDatabase, LoadsTheShippedLabelsWithTheirWidths) {
    const LabelDatabase& db = visiontest::database();
    EXPECT_TRUE(db.warnings().empty()) << db.warnings().front();
    ASSERT_EQ(db.size(), standardLabelNames().size());
    for (const auto& name : standardLabelNames()) {
        const int i = db.find(name);
        ASSERT_GE(i, 0) << name;
        const ReferenceLabel& l = db.label(static_cast<std::size_t>(i));
        EXPECT_DOUBLE_EQ(l.widthMetres, name.find("_F_") != std::string::npos ? 0.09 : 0.08) << name;
        EXPECT_GE(static_cast<int>(l.keypoints.size()), db.options().minKeypoints) << name;
        EXPECT_EQ(l.keypoints.size(), static_cast<std::size_t>(l.descriptors.rows));
        EXPECT_GE(l.trackPoints.size(), 60u) << name;
    }
}

TEST(LabelDatabase, MissingFolderIsAWarningNotACrash) {
    const LabelDatabase db = LabelDatabase::loadFolder("/no/such/folder/for/labels");
    EXPECT_TRUE(db.empty());
    EXPECT_TRUE(anyWarningHas(db, {"/no/such/folder/for/labels", "does not exist"}));
}

TEST(LabelDatabase, PoorUnreadableAndMissingImagesAreLeftOutByName) {
    visiontest::TempDir dir;
    cv::imwrite(dir / "Lunaro_Tinto.png", drawLabel("Lunaro_Tinto"));
    cv::imwrite(dir / "Morvena_Blank.png", cv::Mat(500, 400, CV_8UC3, cv::Scalar(200, 200, 200)));  // no features
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // loadFolder() reads it.
    std::ofstream(dir / "Morvena_Broken.png") << "this is not a png";
    std::ofstream(dir / "labels.json") << R"({"Lunaro_Tinto": {"width": 0.075}, "Morvena_Ghost": {"width": 0.08}})";
    std::ofstream(dir / "notes.txt") << "ignored";

    const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
    ASSERT_EQ(db.size(), 1u);
    EXPECT_EQ(db.label(0).name, "Lunaro_Tinto");
    EXPECT_DOUBLE_EQ(db.label(0).widthMetres, 0.075);
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Blank", "too poor to track", "0 keypoints", "at least 80"}));
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Broken", "cannot be read"}));
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Ghost", "missing"}));
    // One warning for each of the three Morvena names; notes.txt and the good label must add none.
    EXPECT_EQ(db.warnings().size(), 3u);
}

TEST(LabelDatabase, DefaultWidthWithoutLabelsJsonAndBadJsonIsAWarning) {
    visiontest::TempDir dir;
    cv::imwrite(dir / "Lunaro_Blanco.jpg", drawLabel("Lunaro_Blanco"));
    {
        const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
        ASSERT_EQ(db.size(), 1u);
        EXPECT_DOUBLE_EQ(db.label(0).widthMetres, LabelDatabaseOptions{}.defaultWidthMetres);
        EXPECT_TRUE(db.warnings().empty());
    }
    // Broken, nested without end (which would run OpenCV's reader off the
    // stack), a key given twice, widths no label has: each a warning, and the
    // default width.
    const struct {
        std::string text;
        std::vector<std::string> warning;
    } cases[] = {
        {"{ not json", {"labels.json", "not valid JSON"}},
        {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}", {"labels.json", "not valid JSON"}},
        {R"({"Lunaro_Blanco": {"width": 0.07}, "Lunaro_Blanco": {"width": 0.09}})", {"\"Lunaro_Blanco\" twice"}},
        {R"({"Lunaro_Blanco": {"width": 1e308}})", {"Lunaro_Blanco", "1e+308 m, outside 0.005 to 2 m"}},
        {R"({"Lunaro_Blanco": {"width": 1e-300}})", {"Lunaro_Blanco", "1e-300 m, outside 0.005 to 2 m"}},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "labels.json") << c.text;
        const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
        ASSERT_EQ(db.size(), 1u);
        EXPECT_DOUBLE_EQ(db.label(0).widthMetres, LabelDatabaseOptions{}.defaultWidthMetres);
        EXPECT_TRUE(anyWarningHas(db, c.warning)) << c.text.substr(0, 80);
    }
    // Not a file at all: refused, never waited on or read without end.
    fs::remove(dir / "labels.json");
    ASSERT_EQ(::mkfifo((dir / "labels.json").c_str(), 0600), 0);
    EXPECT_TRUE(anyWarningHas(LabelDatabase::loadFolder(dir.path.string()), {"labels.json", "is a pipe, not a file"}));
    fs::remove(dir / "labels.json");
    fs::create_symlink("/dev/zero", dir / "labels.json");
    EXPECT_TRUE(anyWarningHas(LabelDatabase::loadFolder(dir.path.string()), {"labels.json", "is a device, not a file"}));
}

TEST(LabelDatabase, EmptyFolderAndDuplicateNamesAreWarnings) {
    visiontest::TempDir dir;
    {
        const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
        EXPECT_TRUE(db.empty());
        EXPECT_TRUE(anyWarningHas(db, {"no image files"}));
    }
    LabelDatabase db;
    EXPECT_TRUE(db.addLabel("Lunaro_Tinto", drawLabel("Lunaro_Tinto"), 0.08));
    // This second Tinto, the 20 x 20 picture and the empty one are each refused with one warning,
    // which makes the three counted below; the first Tinto stays.
    EXPECT_FALSE(db.addLabel("Lunaro_Tinto", drawLabel("Lunaro_Tinto"), 0.08));
    EXPECT_FALSE(db.addLabel("Tiny", cv::Mat(20, 20, CV_8UC3, cv::Scalar(0, 0, 0)), 0.08));
    EXPECT_FALSE(db.addLabel("Empty", cv::Mat(), 0.08));
    EXPECT_EQ(db.size(), 1u);
    EXPECT_EQ(db.warnings().size(), 3u);
}

TEST(LabelDatabase, AppearanceScoreComparesAPictureWithAReference) {
    const LabelDatabase& db = visiontest::database();
    const auto at = [&](const std::string& name) {
        const std::size_t i = static_cast<std::size_t>(db.find(name));
        return db.thumbnail(i);
    };
    const std::size_t tinto = static_cast<std::size_t>(db.find("Lunaro_Tinto"));
    const cv::Mat own = at("Lunaro_Tinto");
    EXPECT_NEAR(db.appearanceScore(tinto, own), 1.0, 1e-9);
    // Another label of the same range shares its layout but is well below the check's 0.72.
    cv::Mat other;
    cv::resize(at("Lunaro_Blanco"), other, own.size(), 0, 0, cv::INTER_AREA);
    EXPECT_LT(db.appearanceScore(tinto, other), 0.7);
    // Only the valid pixels count; too few of them, a flat picture or a wrong size give 0.
    cv::Mat valid(own.size(), CV_8U, cv::Scalar(0));
    valid.rowRange(0, own.rows / 2).setTo(255);
    EXPECT_NEAR(db.appearanceScore(tinto, own, valid), 1.0, 1e-9);
    valid.setTo(0);
    valid.rowRange(0, own.rows / 5).setTo(255);
    EXPECT_EQ(db.appearanceScore(tinto, own, valid), 0.0);
    EXPECT_EQ(db.appearanceScore(tinto, cv::Mat(own.size(), CV_8U, cv::Scalar(128))), 0.0);
    EXPECT_EQ(db.appearanceScore(tinto, cv::Mat(8, 8, CV_8U, cv::Scalar(128))), 0.0);

    // A label not in the database printed like Morvena_Pendrel (light paper,
    // dark blue panel, a name ending in -EL): over the whole label it
    // correlated 0.87, above the check; cell by cell it stays below, while
    // Pendrel itself, blurred and noisy, stays above.
    const std::size_t pendrel = static_cast<std::size_t>(db.find("Morvena_Pendrel"));
    const cv::Size size = at("Morvena_Pendrel").size();
    auto sampled = [&](const cv::Mat& bgr) {
        cv::Mat grey, out;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        cv::resize(grey, out, size, 0, 0, cv::INTER_AREA);
        return out;
    };
    const double minAppearance = RecognizerOptions{}.minAppearance;
    EXPECT_LT(db.appearanceScore(pendrel, sampled(drawLabel("Morvena_Zarpel", {400, 500}, 47u))), minAppearance);
    cv::Mat blurred = sampled(cv::imread(db.label(pendrel).path));
    cv::GaussianBlur(blurred, blurred, cv::Size(3, 3), 0.8);
    cv::Mat noise(blurred.size(), CV_8U);
    cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 12);
    blurred += noise;
    EXPECT_GT(db.appearanceScore(pendrel, blurred), minAppearance + 0.1);
}

// labels.json gives the bottle each label is wrapped round: by its own entry,
// or by a name prefix, the own entry first and the longest prefix next; a
// label without any is flat. A bad diameter is a warning and ignored; a label
// wider than its bottle is round is taken as flat.
TEST(LabelDatabase, BottleDiametersByLabelAndByPrefix) {
    visiontest::TempDir dir;
    for (const char* name : {"Lunaro_Tinto", "Lunaro_F_Rosado", "Morvena_Vospel", "Morvena_Halvic", "Morvena_Quenta", "Cosecha_Alta"})
        cv::imwrite(dir / (std::string(name) + ".png"), drawLabel(name));
    std::ofstream(dir / "labels.json") << R"({
        "Lunaro_*": {"diameter": 0.074}, "Lunaro_F_*": {"diameter": 0.09},
        "Morvena_*": {"diameter": 0.076}, "Morvena_Vospel": {"width": 0.08, "diameter": 0.08},
        "Morvena_Halvic": {"width": 0.08, "diameter": "wide"}, "Morvena_Quenta": {"width": 0.3, "diameter": 0.07},
        "Morvena_Ghost": {"diameter": 0.07}})";
    const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
    const std::vector<std::pair<const char*, double>> expected{{"Lunaro_Tinto", 0.074}, {"Lunaro_F_Rosado", 0.09},
        {"Morvena_Vospel", 0.08}, {"Morvena_Halvic", 0.076}, {"Morvena_Quenta", 0.0}, {"Cosecha_Alta", 0.0}};
    for (const auto& [name, diameter] : expected) {
        const int i = db.find(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_DOUBLE_EQ(db.label(static_cast<std::size_t>(i)).diameterMetres, diameter) << name;
        EXPECT_DOUBLE_EQ(db.label(static_cast<std::size_t>(i)).widthMetres, name == std::string("Morvena_Quenta") ? 0.3 : 0.08) << name;
    }
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Halvic", "diameter", "not a number"}));
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Quenta", "wider than its bottle"}));
    EXPECT_TRUE(anyWarningHas(db, {"Morvena_Ghost", "missing"}));
    EXPECT_EQ(db.warnings().size(), 3u) << db.warnings().front();
    // What the label check gives a new image of that name.
    EXPECT_DOUBLE_EQ(LabelDatabase::bottleDiameterFor(dir.path.string(), "Morvena_Nuevo"), 0.076);
    EXPECT_DOUBLE_EQ(LabelDatabase::bottleDiameterFor(dir.path.string(), "Morvena_Vospel"), 0.08);
    EXPECT_DOUBLE_EQ(LabelDatabase::bottleDiameterFor(dir.path.string(), "Cosecha_Nueva"), 0.0);
}
