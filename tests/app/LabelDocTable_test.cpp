// The shipped labels' table of docs/labels.md is what the label check prints
// for them today: rewrite it with tools/docs/make_label_table after a change
// of the labels or the recogniser.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/LabelCheckCommand.h"
#include "tests/vision/VisionTestSupport.h"
#include "tools/docs/LabelTable.h"

// Ties the table in docs/labels.md to the label check. The first test runs the check over the
// shipped labels, hands its printed lines to labelTable and compares the result with what
// labelTableOf takes from the page. The second gives hand-written JSON lines to the same
// labelTable, so the row format is pinned apart from the real labels.
TEST(LabelDocTable, ShippedLabelsTableMatchesTheLabelCheck) {
    LabelCheckOptions options;
    options.labelsDir = visiontest::shippedLabelsDir();
    std::ostringstream out, err;
    ASSERT_EQ(runLabelCheckCommand(options, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    const std::string table = doctools::labelTable(lines);

    std::ifstream in(visiontest::sourceDir() + "/docs/labels.md");
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(doctools::labelTableOf(page.str()), table)
        << "docs/labels.md has drifted from the label check; rewrite its table with\n"
           "  build/app/quelvaro label-check --labels assets/labels --json | build/tools/docs/make_label_table docs/labels.md";
}

TEST(LabelDocTable, TableRowsReadTheCheckSJsonLines) {
    std::istringstream lines(
        R"({"label":"A","score":97,"parts":{"features":{"keypoints":990,"spread":0.513},"acquisition":{"smallestWidth":54},)"
        R"("texture":{"repeated":0.035},"contrast":{"greyLevels":142},"neighbour":{"label":"B","appearance":0.642,"sharedFeatures":0.261}}})"
        "\n"
        R"({"label":"C","score":20,"parts":{"features":{"keypoints":400,"spread":0.2},"acquisition":{"smallestWidth":null},)"
        R"("texture":{"repeated":0.1},"contrast":{"greyLevels":40},"neighbour":{"label":null}}})"
        "\n"
        R"({"label":"D","score":0,"parts":{"features":{"explanation":"too small to track"},"acquisition":{}}})"
        "\n");
    const std::string table = doctools::labelTable(lines);
    // Fractions become whole percents, 0.513 giving 51 % and 0.035 giving 4 %, while the
    // neighbour's appearance keeps two decimals, 0.642 giving 0.64.
    EXPECT_NE(table.find("| A | 97 | 990 | 51 % | 54 px | 4 % | 142 | B | 0.64 | 26 % |\n"), std::string::npos) << table;
    // A null smallestWidth reads as never, and a null neighbour label fills its three columns with
    // dashes.
    EXPECT_NE(table.find("| C | 20 | 400 | 20 % | never | 10 % | 40 | - | - | - |\n"), std::string::npos) << table;
    // The explanation stands in the keypoints column and the seven after it stay empty, so the row
    // keeps its ten columns.
    EXPECT_NE(table.find("| D | 0 | too small to track | | | | | | | |\n"), std::string::npos) << table;
    EXPECT_THROW(doctools::withLabelTable("no markers here", table), std::runtime_error);
}
