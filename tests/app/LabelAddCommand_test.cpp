// Adding a label as data: the image is checked, kept with its width in the
// data folder's labels folder, and the app then knows it — the recogniser
// learns its image and the scene gets its label target, which the label
// manager registers with its range.
#include "app/LabelAddCommand.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/UserLabelDatabase.h"
#include "app/UserLabels.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "tests/vision/VisionTestSupport.h"
#include "tools/vision/testkit/LabelArt.h"

namespace fs = std::filesystem;

namespace {

struct CommandRun {
    int code;
    std::string out, err;
};

// Each test gets its own temporary folder, with the labels under data/labels, so nothing added in
// one test is seen by another.
struct LabelAdd : ::testing::Test {
    visiontest::TempDir dir;
    std::string labels() const { return dir / "data/labels"; }

    // Runs the add command with the project's shipped labels as the ones to compare with and the
    // fixture's folder as the place to write. With no name given, the tests expect the label to be
    // called after its image file.
    CommandRun add(const std::string& image, double width, std::optional<double> diameter = {}, bool force = false,
            const std::string& name = "") {
        app::LabelAddOptions o;
        o.image = image;
        o.widthMetres = width;
        o.diameterMetres = diameter;
        o.force = force;
        o.name = name;
        o.dataDir = dir / "data";
        o.shippedLabelsDir = visiontest::labelsDir();
        std::ostringstream out, err;
        // Run in a statement of its own, so both streams are complete when their text is copied
        // into the result.
        const int code = app::runLabelAddCommand(o, out, err);
        return {code, out.str(), err.str()};
    }
    CommandRun remove(const std::string& name) {
        std::ostringstream out, err;
        const int code = app::runLabelRemoveCommand(name, dir / "data", out, err);
        return {code, out.str(), err.str()};
    }
    // Draws the label art for a name and saves it under that name, returning the path to pass to
    // add.
    std::string image(const std::string& name) {
        const std::string path = dir / (name + ".png");
        cv::imwrite(path, vision::drawLabel(name));
        return path;
    }
};

}  // namespace

TEST_F(LabelAdd, BadInputIsRefusedWithCodeTwoAndWritesNothing) {
    const std::string good = image("Lunaro_Verde");
    // This file has a PNG's name but not its contents, while notes.txt fails by its type, so the
    // two reach different messages.
    std::ofstream(dir / "broken.png") << "not an image";
    std::ofstream(dir / "notes.txt") << "text";
    // Each row breaks one rule. A label 0.3 m wide cannot go on a bottle 0.074 m across, whose way
    // round is about 0.232 m. The NaN row matters because every ordered comparison with NaN is
    // false, so a check written as "too small or too large" would let it through.
    const struct {
        std::string image;
        double width;
        std::optional<double> diameter;
        std::string name, message;
    } cases[] = {
        {dir / "missing.png", 0.08, {}, "", "does not exist"},
        {dir / "broken.png", 0.08, {}, "", "cannot be read"},
        {dir / "notes.txt", 0.08, {}, "", "is not a PNG"},
        {good, 0, {}, "", "--width is the printed width"},
        {good, 2, {}, "", "--width is the printed width"},
        {good, std::nan(""), {}, "", "--width is the printed width"},
        {good, 0.08, 0.001, "", "--diameter is the bottle's diameter"},
        {good, 0.3, 0.074, "", "longer than the way round"},
        {good, 0.08, {}, "../Lunaro_Verde", "cannot name a label"},
        {good, 0.08, {}, "Lunaro Verde", "cannot name a label"},
        {good, 0.08, {}, "Lunaro_Tinto", "the app ships a label named Lunaro_Tinto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandRun r = add(c.image, c.width, c.diameter, false, c.name);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Checked after all the rows, several of which use a good image, so a refusal on width,
    // diameter or name must also come before the list is written.
    EXPECT_FALSE(fs::exists(labels() + "/labels.json"));
}

// Code 1 says that the check turned the label down and can be overruled; code 2, in the test
// above, is for input that cannot be used.
TEST_F(LabelAdd, TheCheckRefusesAPoorLabelOrAMisnamedOneUnlessForced) {
    cv::imwrite(dir / "Lunaro_Gris.png", cv::Mat(500, 400, CV_8UC3, cv::Scalar(200, 200, 200)));
    const CommandRun poor = add(dir / "Lunaro_Gris.png", 0.08);
    EXPECT_EQ(poor.code, 1);
    EXPECT_NE(poor.err.find("scores below 50"), std::string::npos) << poor.err;
    const CommandRun misnamed = add(image("Cosecha_Alta"), 0.08);
    EXPECT_EQ(misnamed.code, 1);
    EXPECT_NE(misnamed.err.find("--force"), std::string::npos) << misnamed.err;
    EXPECT_FALSE(fs::exists(labels() + "/labels.json"));

    // The same image and width as the refused call, so force alone makes the difference.
    EXPECT_EQ(add(image("Cosecha_Alta"), 0.08, {}, true).code, 0);
    EXPECT_TRUE(fs::exists(labels() + "/Cosecha_Alta.png"));
}

// Follows one label through its life in a single folder, so the steps depend on each other and on
// their order.
TEST_F(LabelAdd, AddReplaceAndRemoveKeepTheFolderInStep) {
    const CommandRun added = add(image("Lunaro_Verde"), 0.08, 0.074);
    ASSERT_EQ(added.code, 0) << added.err;
    EXPECT_NE(added.out.find("Lunaro_Verde"), std::string::npos) << "the check's table is shown";
    EXPECT_NE(added.out.find("added Lunaro_Verde (8 cm wide on a bottle 7.4 cm across)"), std::string::npos) << added.out;
    std::string error;
    auto kept = app::readUserLabels(labels(), error);
    ASSERT_EQ(kept.size(), 1u) << error;
    EXPECT_EQ(kept[0].file, "Lunaro_Verde.png");
    // The height comes from the width and the image's proportions: 0.08 x 500 / 400 = 0.1 m.
    EXPECT_DOUBLE_EQ(kept[0].heightMetres, 0.1);  // 400 x 500 pixels
    EXPECT_EQ(kept[0].diameterMetres, 0.074);

    // Added again from a JPEG: replaced, the old image gone.
    const std::string jpeg = dir / "Lunaro_Verde.jpg";
    // Only the extension differs from the first image. The label is known by its name, so this
    // must replace the entry rather than add a second one.
    cv::imwrite(jpeg, vision::drawLabel("Lunaro_Verde"));
    const CommandRun again = add(jpeg, 0.09);
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_NE(again.out.find("replaced Lunaro_Verde"), std::string::npos) << again.out;
    EXPECT_FALSE(fs::exists(labels() + "/Lunaro_Verde.png"));
    kept = app::readUserLabels(labels(), error);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, "Lunaro_Verde.jpg");
    EXPECT_DOUBLE_EQ(kept[0].widthMetres, 0.09);

    // The refusal lists what could have been removed, and leaves the added label in place for the
    // next step.
    const CommandRun unknown = remove("Lunaro_Azul");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("(added: Lunaro_Verde)"), std::string::npos) << unknown.err;
    EXPECT_EQ(remove("Lunaro_Verde").code, 0);
    EXPECT_TRUE(app::readUserLabels(labels(), error).empty());
    EXPECT_FALSE(fs::exists(labels() + "/Lunaro_Verde.jpg"));
}

// The added label is in the recogniser's database and in the scene, where
// choosing Lunaro registers it with the shipped Lunaro labels.
TEST_F(LabelAdd, AnAddedLabelIsRecognisedAndRegisteredWithItsRange) {
    ASSERT_EQ(add(image("Lunaro_Verde"), 0.08, 0.074).code, 0);

    // Loads the shipped labels first and then adds the user's to the same database, so the size
    // must grow by exactly one.
    vision::LabelDatabase db = vision::LabelDatabase::loadFolder(visiontest::labelsDir());
    const std::size_t shipped = db.size();
    EXPECT_TRUE(app::addUserLabels(db, labels()).empty());
    EXPECT_EQ(db.size(), shipped + 1);
    // A negative index means not found. The ASSERT stops the test there, since the cast below
    // would turn it into a huge position.
    ASSERT_GE(db.find("Lunaro_Verde"), 0);
    EXPECT_DOUBLE_EQ(db.label(static_cast<std::size_t>(db.find("Lunaro_Verde"))).diameterMetres, 0.074);  // on its bottle

    app::RunnerOptions options;
    options.scene = visiontest::sourceDir() + "/scenes/main.json";
    // Points the app at the fixture's data folder, where the label was just added.
    options.dataDir = dir / "data";
    std::ostringstream out, err;
    app::Runner runner(options, out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    engine::Node* node = runner.world().find("/Labels/Lunaro_Verde");
    ASSERT_NE(node, nullptr);
    std::vector<app::ScriptError> errors;
    // Runs two frames before the range is chosen, then calls the manager's method by its node
    // path.
    const app::Script script = app::Script::parse("frames 2\ninvoke /Controller#ManagerEtiquetas.EnableLunaro\n", errors);
    ASSERT_TRUE(errors.empty());
    runner.execute(script);
    // Both names must be logged: the added label joins the shipped ones of its range and does not
    // take their place.
    EXPECT_NE(out.str().find("\"Registrar: Lunaro_Verde\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"Registrar: Lunaro_Tinto\""), std::string::npos);
}
