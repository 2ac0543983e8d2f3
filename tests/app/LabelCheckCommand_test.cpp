/*
 * Runs the label check command in-process on images whose faults are known and reads back its exit
 * code, JSON lines and table. Helper functions make the faulty images, and labelCheck runs the
 * command and parses its output for the tests. The exit codes expected are 0 when every label
 * reaches the minimum score, 1 when one falls below it and 2 for input that cannot be used. One
 * test compares the reported acquisition width with what the track command finds. Images and heat
 * maps are written to temporary folders; the shipped labels are only read.
 */
#include "app/LabelCheckCommand.h"
#include "app/TrackCommand.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tests/vision/VisionTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// One parsed object per label in lines, which stays empty when the table was asked for; out keeps
// the raw text in both cases.
struct CheckRun {
    int code;
    std::vector<json> lines;
    std::string out, err;
};

// An empty labels folder in the options stands for the shipped one, so a test names a folder only
// when it needs another.
CheckRun labelCheck(LabelCheckOptions options) {
    if (options.labelsDir.empty()) options.labelsDir = visiontest::labelsDir();
    std::ostringstream out, err;
    // Braces evaluate their items from left to right, so the command has run before the two
    // streams are read. A call with parentheses would not promise that order.
    CheckRun run{runLabelCheckCommand(options, out, err), {}, out.str(), err.str()};
    if (options.json) {
        std::istringstream lines(run.out);
        // Parsing throws on a line that is not JSON, so stray text in the output fails the test.
        for (std::string line; std::getline(lines, line);) run.lines.push_back(json::parse(line));
    }
    return run;
}

// The pointer leads into run.lines, so the run must outlive it; do not pass a temporary. Null
// means that no line has this label.
const json* lineOf(const CheckRun& run, const std::string& label) {
    for (const auto& l : run.lines)
        if (l["label"] == label) return &l;
    return nullptr;
}

// Joins the warnings and the explanations of all parts, so a test can look for a reason without
// knowing which of them carries it.
std::string allText(const json& line) {
    std::string text;
    for (const auto& w : line["warnings"]) text += w.get<std::string>() + "\n";
    for (const auto& [name, part] : line["parts"].items()) text += part["explanation"].get<std::string>() + "\n";
    return text;
}

// A shipped label with its performer and full name printed anew: the same
// label to the eye but for its name.
cv::Mat renamed(const std::string& label, const std::string& performer, const std::string& fullName) {
    cv::Mat img = cv::imread(visiontest::labelsDir() + "/" + label + ".png", cv::IMREAD_COLOR);
    // A view into img, not a copy: clearing it clears that band of the label. It covers rows 352
    // to 427, which hold both baselines used below, 392 and 420.
    cv::Mat names = img(cv::Rect(40, 352, 320, 76));
    cv::Mat grey;
    cv::cvtColor(names, grey, cv::COLOR_BGR2GRAY);
    cv::Point darkest, lightest;
    cv::minMaxLoc(grey, nullptr, nullptr, &darkest, &lightest);
    // Ink and paper are the colours at the darkest and lightest points of the band. They are
    // copied out here because the next line paints over the pixels they come from.
    const cv::Vec3b ink = names.at<cv::Vec3b>(darkest), paper = names.at<cv::Vec3b>(lightest);
    names.setTo(cv::Scalar(paper[0], paper[1], paper[2]) * 0.97);
    const auto put = [&](const std::string& text, int y, int font, double scale, int thickness) {
        int base = 0;
        // The measured width centres the text: 200 pixels of text on a 400 pixel label start at x
        // = 100. The y value is the baseline, not the top.
        const cv::Size size = cv::getTextSize(text, font, scale, thickness, &base);
        cv::putText(img, text, {(img.cols - size.width) / 2, y}, font, scale, cv::Scalar(ink[0], ink[1], ink[2]), thickness, cv::LINE_AA);
    };
    put(performer, 392, cv::FONT_HERSHEY_DUPLEX, 1.5, 3);
    put(fullName, 420, cv::FONT_HERSHEY_SIMPLEX, 0.6, 1);
    return img;
}

// With squares of 50 pixels the image holds 8 by 10 of them: strong corners everywhere, but all
// alike.
cv::Mat checkerboard(int square) {
    cv::Mat img(500, 400, CV_8UC3);
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.cols; ++x)
            img.at<cv::Vec3b>(y, x) = (x / square + y / square) % 2 ? cv::Vec3b(25, 25, 25) : cv::Vec3b(235, 235, 235);
    return img;
}

// Each row has a single colour, so there are no corners to find. The first channel runs from 40 at
// the top to 40 + 499 x 200 / 499 = 240 at the bottom, within the range of a byte.
cv::Mat gradient() {
    cv::Mat img(500, 400, CV_8UC3);
    for (int y = 0; y < img.rows; ++y) img.row(y).setTo(cv::Scalar(40 + y * 200 / 499, 60 + y * 160 / 499, 80 + y * 150 / 499));
    return img;
}

// Draws every value towards 210. At a contrast of 0.15 a dark 10 becomes 1.5 + 178.5 = 180, a
// light 250 becomes 216 and 210 stays. The Mat parameter shares its pixels with the caller's, so
// an image passed by name is changed too.
cv::Mat faded(cv::Mat img, double contrast) {
    img.convertTo(img, -1, contrast, (1.0 - contrast) * 210);
    return img;
}

}  // namespace

// All images go through one run of the command, and each is then judged by its own line.
TEST(LabelCheckCommand, GeneratedLabelsScoreByTheirFaults) {
    visiontest::TempDir dir;
    cv::Mat tiny;
    // A good label at a tenth of its size, 40 x 50 pixels, so that size is its only fault.
    cv::resize(vision::drawLabel("Morvena_Ombrix"), tiny, {40, 50}, 0, 0, cv::INTER_AREA);
    const struct {
        std::string name;
        cv::Mat image;
        bool good;
        std::string reason;       // in a warning or an explanation
        std::string zeroPart;     // a part that earns nothing ("" : none)
    } cases[] = {
        {"Morvena_Ombrix", vision::drawLabel("Morvena_Ombrix"), true, "told apart", ""},
        // An image named like a label of the folder stands for a new version of it.
        {"Morvena_Quenta", cv::imread(visiontest::labelsDir() + "/Morvena_Quenta.png"), true, "told apart", ""},
        {"Morvena_Blank", cv::Mat(500, 400, CV_8UC3, cv::Scalar(225, 232, 240)), false, "too poor to track: 0 keypoints", "features"},
        {"Morvena_Gradient", gradient(), false, "too poor to track", "features"},
        {"Morvena_Tiny", tiny, false, "too small to track", "features"},
        {"Morvena_Checker", checkerboard(50), false, "repetitive texture", "texture"},
        {"Morvena_Faded", faded(vision::drawLabel("Morvena_Faded"), 0.15), false, "low contrast", "contrast"},
        {"Morvena_Quinta", renamed("Morvena_Quenta", "QUINTA", "Morvena_Quinta"), false, "too close to Morvena_Quenta", "neighbour"},
    };
    LabelCheckOptions options;
    for (const auto& c : cases) {
        ASSERT_TRUE(cv::imwrite(dir / (c.name + ".png"), c.image));
        options.images.push_back(dir / (c.name + ".png"));
    }
    const CheckRun run = labelCheck(options);
    // A single label below the minimum is enough for code 1, although two of the images are good.
    EXPECT_EQ(run.code, 1) << run.err;
    // An image too poor to be loaded still has its line, so the counts must match.
    ASSERT_EQ(run.lines.size(), std::size(cases)) << run.out << run.err;
    for (const auto& c : cases) {
        const json* line = lineOf(run, c.name);
        ASSERT_TRUE(line) << c.name;
        const int score = (*line)["score"];
        // The limits leave a gap: good labels must reach 80 and bad ones stay below 50, so a score
        // drifting into the range between fails either way.
        if (c.good) {
            EXPECT_GE(score, 80) << c.name << "\n" << line->dump(1);
            EXPECT_TRUE((*line)["warnings"].empty()) << c.name << "\n" << line->dump(1);
        } else {
            EXPECT_LT(score, 50) << c.name << "\n" << line->dump(1);
        }
        // With no minimum set in the options, 50 is the pass mark.
        EXPECT_EQ((*line)["passed"], score >= 50);
        EXPECT_NE(allText(*line).find(c.reason), std::string::npos) << c.name << "\n" << line->dump(1);
        if (!c.zeroPart.empty()) {
            EXPECT_EQ((*line)["parts"][c.zeroPart]["points"], 0) << c.name << "\n" << line->dump(1);
        }
        int sum = 0;
        for (const auto& [name, part] : (*line)["parts"].items()) sum += part["points"].get<int>();
        // The total may be lower than the sum of its parts, but never higher, so equality is not
        // asked for.
        EXPECT_LE(score, sum) << c.name;
    }
    const json& quinta = *lineOf(run, "Morvena_Quinta");
    EXPECT_EQ(quinta["parts"]["neighbour"]["label"], "Morvena_Quenta");
    EXPECT_EQ(quinta["parts"]["neighbour"]["tooClose"], true);
    // Being too close means that the likeness has reached the level from which the neighbour would
    // be accepted.
    EXPECT_GE(quinta["parts"]["neighbour"]["appearance"].get<double>(), quinta["parts"]["neighbour"]["acceptedFrom"].get<double>());
    EXPECT_EQ(lineOf(run, "Morvena_Ombrix")->at("parts")["neighbour"]["tooClose"], false);
}

TEST(LabelCheckCommand, TheShippedLabelsAllScoreWell) {
    // With no images named, the command checks the whole labels folder.
    const CheckRun run = labelCheck({});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    ASSERT_EQ(run.lines.size(), vision::standardLabelNames().size()) << run.out;
    for (const auto& line : run.lines) {
        EXPECT_GE(line["score"].get<int>(), 80) << line.dump(1);
        EXPECT_TRUE(line["warnings"].empty()) << line.dump(1);
        // A label must not be compared with itself, which would make each one its own closest
        // neighbour.
        EXPECT_NE(line["parts"]["neighbour"]["label"], line["label"]);
        EXPECT_GT(line["parts"]["acquisition"]["smallestWidth"].get<int>(), 0) << line.dump(1);
    }
}

// Measures the same limit in two ways, by the check's own figure and by shrinking the label until
// tracking loses it, and expects them to agree within about one step.
TEST(LabelCheckCommand, AcquisitionWidthAgreesWithTrackOnTheLabelScaledDown) {
    visiontest::TempDir dir;
    const std::string label = "Morvena_Durnake";
    LabelCheckOptions options;
    options.images = {visiontest::labelsDir() + "/" + label + ".png"};
    const CheckRun run = labelCheck(options);
    ASSERT_EQ(run.lines.size(), 1u) << run.err;
    const int measured = run.lines[0]["parts"]["acquisition"]["smallestWidth"];
    ASSERT_GT(measured, 0);

    // The same label, scaled down step by step on a frame of our own (another
    // background, off centre), through `quelvaro track --image`.
    const cv::Mat picture = cv::imread(visiontest::labelsDir() + "/" + label + ".png", cv::IMREAD_COLOR);
    const double step = 0.85;
    int smallestTracked = 0;
    // Widths go 320, 272, 231 and so on, each 0.85 of the one before, down to 12 at the least.
    for (double width = 320; width >= 12; width *= step) {
        cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(150, 170, 190));
        cv::Mat scaled;
        const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(width * picture.rows / picture.cols));
        cv::resize(picture, scaled, {w, h}, 0, 0, cv::INTER_AREA);
        // The largest size still fits the frame: for 320 x 400 pixels the corner is at x = 320 -
        // 160 - 30 = 130 and y = 240 - 200 + 10 = 50, ending at 450 and 450 in a frame of 640 x
        // 480.
        scaled.copyTo(frame(cv::Rect(frame.cols / 2 - w / 2 - 30, frame.rows / 2 - h / 2 + 10, w, h)));
        cv::imwrite(dir / "frame.png", frame);
        std::ostringstream out, err;
        ASSERT_EQ(runTrackCommand(visiontest::labelsDir(), dir / "frame.png", "", out, err), 0) << err.str();
        // Stops at the first miss, so the result is the last width before it, even if a smaller
        // one would be found again.
        if (out.str().find("\"label\":\"" + label + "\"") == std::string::npos) break;
        smallestTracked = w;
    }
    ASSERT_GT(smallestTracked, 0);
    // Comparing logarithms allows the same ratio both ways. The limit is ln(1 / 0.85) + 0.02,
    // about 0.183, or a factor of 1.2: a measured 60 pixels agrees with a tracked width from 50 to
    // 72. The extra 0.02 leaves room for rounding to whole pixels.
    EXPECT_LE(std::abs(std::log(static_cast<double>(measured) / smallestTracked)), std::log(1 / step) + 0.02)
        << "label-check: " << measured << " px, track: " << smallestTracked << " px";
}

TEST(LabelCheckCommand, MinimumScoreSetsTheExitCodeAndTheTableSumsUp) {
    visiontest::TempDir dir;
    cv::imwrite(dir / "Morvena_Ombrix.png", vision::drawLabel("Morvena_Ombrix"));
    cv::imwrite(dir / "Lunaro_Blank.png", cv::Mat(500, 400, CV_8UC3, cv::Scalar(200, 200, 200)));
    LabelCheckOptions options;
    options.images = {dir / "Morvena_Ombrix.png"};
    EXPECT_EQ(labelCheck(options).code, 0);
    // The same image fails once the minimum is 100, so its score lies below that; the part of the
    // test on lost points relies on it.
    options.minScore = 100;
    EXPECT_EQ(labelCheck(options).code, 1);

    options.minScore = 50;
    options.images.push_back(dir / "Lunaro_Blank.png");
    options.json = false;
    const CheckRun table = labelCheck(options);
    EXPECT_EQ(table.code, 1);
    // Found at position 0, so the heading is the very first thing printed.
    EXPECT_EQ(table.out.rfind("label ", 0), 0u) << table.out;
    EXPECT_NE(table.out.find("\nMorvena_Ombrix "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\nLunaro_Blank "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("not loaded: too poor to track"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("2 labels checked: 1 below 50: Lunaro_Blank\n"), std::string::npos) << table.out;
    // Every label below 100 says why: a failing one by all its parts, a
    // passing one by the parts that lost points.
    LabelCheckOptions asJson = options;
    asJson.json = true;
    // The same check again as JSON supplies the scores and explanations to look for in the table's
    // text.
    const CheckRun lines = labelCheck(asJson);
    const json ombrix = *lineOf(lines, "Morvena_Ombrix");
    ASSERT_LT(ombrix["score"].get<int>(), 100);
    EXPECT_NE(table.out.find("\nMorvena_Ombrix " + std::to_string(ombrix["score"].get<int>()) + ":\n"), std::string::npos)
        << table.out;
    for (const auto& [name, part] : ombrix["parts"].items()) {
        const bool lost = part["points"].get<int>() < part["of"].get<int>();
        // Holds in both directions: a part that lost points must be explained in the table, and
        // one with full points must not be.
        EXPECT_EQ(table.out.find(part["explanation"].get<std::string>()) != std::string::npos, lost) << name << "\n" << table.out;
    }
    EXPECT_NE(table.out.find("\nLunaro_Blank 0:\n"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("{\""), std::string::npos) << "no JSON with the table";

    // Without images, every image of the folder: one the database refuses is a label scoring 0.
    std::filesystem::create_directories(dir.path / "labels");
    std::filesystem::copy(dir / "Morvena_Ombrix.png", dir / "labels/Morvena_Ombrix.png");
    std::filesystem::copy(dir / "Lunaro_Blank.png", dir / "labels/Lunaro_Blank.png");
    LabelCheckOptions folder;
    folder.labelsDir = dir / "labels";
    const CheckRun run = labelCheck(folder);
    EXPECT_EQ(run.code, 1);
    ASSERT_EQ(run.lines.size(), 2u) << run.out;
    // The blank label comes first although it was copied last, so the lines follow the names and
    // not the order of creation.
    EXPECT_EQ(run.lines[0]["label"], "Lunaro_Blank");
    EXPECT_EQ(run.lines[0]["score"], 0);
    EXPECT_NE(allText(run.lines[0]).find("too poor to track"), std::string::npos);
    // The blank label was never loaded, so it does not count as a neighbour and the other one
    // stands alone.
    EXPECT_EQ(run.lines[1]["parts"]["neighbour"]["label"], nullptr) << "no other label to compare with";
    EXPECT_EQ(run.err.find("Lunaro_Blank"), std::string::npos) << "reported once, in its line: " << run.err;
}

TEST(LabelCheckCommand, HeatMapsAreWrittenForEveryLoadedLabel) {
    visiontest::TempDir dir;
    cv::imwrite(dir / "Morvena_Ombrix.png", vision::drawLabel("Morvena_Ombrix"));
    cv::imwrite(dir / "Lunaro_Blank.png", cv::Mat(500, 400, CV_8UC3, cv::Scalar(200, 200, 200)));
    LabelCheckOptions options;
    options.images = {dir / "Morvena_Ombrix.png", dir / "Lunaro_Blank.png"};
    options.heatmapDir = dir / "maps/new";  // made when missing
    const CheckRun run = labelCheck(options);
    ASSERT_EQ(run.lines.size(), 2u) << run.err;
    EXPECT_EQ(lineOf(run, "Morvena_Ombrix")->at("heatmap"), dir / "maps/new/Morvena_Ombrix.png");
    // The key is there with a null value, not left out; at() would throw if it were missing.
    EXPECT_TRUE(lineOf(run, "Lunaro_Blank")->at("heatmap").is_null());
    const cv::Mat map = cv::imread(dir / "maps/new/Morvena_Ombrix.png");
    ASSERT_FALSE(map.empty());
    EXPECT_GE(map.cols, 2 * 400);  // the label's features beside its likeness to its neighbour
    EXPECT_GT(map.rows, 500);
    EXPECT_FALSE(std::filesystem::exists(dir / "maps/new/Lunaro_Blank.png"));

    options.json = false;  // the table says where they went
    // Two images were given but one picture was written, so the table counts the maps and not the
    // labels.
    EXPECT_NE(labelCheck(options).out.find("heat maps: 1 picture in " + (dir / "maps/new") + " (NAME.png)\n"),
              std::string::npos);
}

TEST(LabelCheckCommand, BadInputIsAnErrorNamingItWithCodeTwo) {
    visiontest::TempDir dir;
    const std::string labels = visiontest::labelsDir();
    cv::imwrite(dir / "Morvena_Ombrix.png", vision::drawLabel("Morvena_Ombrix"));
    std::filesystem::create_directories(dir.path / "other");
    cv::imwrite(dir / "other/Morvena_Ombrix.jpg", vision::drawLabel("Morvena_Ombrix"));
    std::ofstream(dir / "broken.png") << "not an image";
    std::ofstream(dir / "file.txt") << "a file, not a folder";
    std::filesystem::create_directories(dir.path / "empty");
    std::filesystem::create_directories(dir.path / "badfolder");
    cv::imwrite(dir / "badfolder/Lunaro_Tinto.png", vision::drawLabel("Lunaro_Tinto"));
    std::ofstream(dir / "badfolder/Lunaro_Broken.png") << "not an image";
    std::filesystem::create_directories(dir.path / "twofold");
    cv::imwrite(dir / "twofold/Lunaro_Tinto.png", vision::drawLabel("Lunaro_Tinto"));
    cv::imwrite(dir / "twofold/Lunaro_Tinto.jpg", vision::drawLabel("Lunaro_Tinto"));
    // Rows with no images test the labels folder itself, the others the images or the heat map
    // folder. Writing maps into the images' own folder would put Morvena_Ombrix.png over the input
    // of that name, and file.txt/maps cannot be made because its parent is a plain file.
    const struct {
        std::string labels;
        std::vector<std::string> images;
        std::string heatmap, message;
    } cases[] = {
        {dir / "nolabels", {}, "", "labels folder '" + (dir / "nolabels") + "' does not exist"},
        {dir / "empty", {}, "", "holds no label images"},
        {dir / "badfolder", {}, "", "image '" + (dir / "badfolder/Lunaro_Broken.png") + "' cannot be read"},
        {dir / "twofold", {}, "", "in the labels folder are both named 'Lunaro_Tinto'"},
        {labels, {dir / "missing.png"}, "", "image '" + (dir / "missing.png") + "' does not exist"},
        {labels, {dir / "Morvena_Ombrix.png", dir / "broken.png"}, "", "image '" + (dir / "broken.png") + "' cannot be read"},
        {labels, {dir / "Morvena_Ombrix.png", dir / "other/Morvena_Ombrix.jpg"}, "", "are both named 'Morvena_Ombrix'"},
        {labels, {dir / "Morvena_Ombrix.png"}, labels, "is the labels folder"},
        {labels, {dir / "Morvena_Ombrix.png"}, dir.path.string(), "would replace it"},
        {labels, {dir / "Morvena_Ombrix.png"}, dir / "file.txt/maps", "cannot be created"},
    };
    for (const auto& c : cases) {
        LabelCheckOptions options;
        options.labelsDir = c.labels;
        options.images = c.images;
        options.heatmapDir = c.heatmap;
        const CheckRun run = labelCheck(options);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing may be printed before the error, even in the row where a good image comes before
        // the broken one.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The input image is still there after the row that asked for heat maps in its own folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "Morvena_Ombrix.png"));
}
