#include "tools/vision/testkit/Catalogue.h"
#include "tools/vision/testkit/LabelArt.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace vision;

// The benchmark builds databases of several sizes from one catalogue, so a
// shorter catalogue must be the start of a longer one; names follow the
// naming rules and never take an app label's name.
TEST(Catalogue, NamesAreDistinctStableAndFollowTheNamingRules) {
    const auto names = catalogueNames(400);
    ASSERT_EQ(names.size(), 400u);
    const auto shorter = catalogueNames(50);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), names.begin()));
    EXPECT_NE(catalogueNames(50, 7), shorter);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    int frizzante = 0;
    for (const auto& n : names) {
        EXPECT_TRUE(n.rfind("Morvena_", 0) == 0 || n.rfind("Lunaro_", 0) == 0) << n;
        EXPECT_EQ(std::count(standardLabelNames().begin(), standardLabelNames().end(), n), 0) << n;
        frizzante += n.find("_F_") != std::string::npos;
    }
    EXPECT_GT(frizzante, 10);
}

TEST(Catalogue, WritesAFolderTheDatabaseLoads) {
    visiontest::TempDir dir;
    const auto names = catalogueNames(3);
    ASSERT_EQ(writeCatalogue(dir.path.string(), names, 2), "");
    const LabelDatabase db = LabelDatabase::loadFolder(dir.path.string());
    EXPECT_TRUE(db.warnings().empty()) << db.warnings().front();
    ASSERT_EQ(db.size(), 3u);
    for (const auto& n : names) {
        const int i = db.find(n);
        ASSERT_GE(i, 0) << n;
        EXPECT_DOUBLE_EQ(db.label(static_cast<std::size_t>(i)).widthMetres, n.find("_F_") != std::string::npos ? 0.09 : 0.08);
    }
    EXPECT_NE(writeCatalogue("/proc/no/such/folder", names), "");
}
