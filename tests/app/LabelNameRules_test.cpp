/*
 * Feeds label names to app::labelNameProblems and expects no problem for a good name and exactly
 * one, with the given words, for a bad one.
 */
#include "app/LabelNameRules.h"

#include <gtest/gtest.h>

TEST(LabelNameRules, NamesTheAppWouldMisreadAreReported) {
    const struct {
        std::string name, problem;  // "" : the name follows the rules
    } cases[] = {
        {"Morvena_Vospel", ""},
        {"Morvena_F_frizzante", ""},
        {"Lunaro_F_Rosado", ""},
        {"LUNARO_Tinto", ""},
        {"Vospel", "neither \"morvena\" nor \"lunaro\""},
        {"Morvena_Lunaro_Tinto", "both \"morvena\" and \"lunaro\""},
        {"Morvena_T\xc3\xadrrosa", "beyond plain ASCII"},
        {"Morvena_f_frizzante", "only \"_F_\""},
    };
    for (const auto& c : cases) {
        const auto problems = app::labelNameProblems(c.name);
        if (c.problem.empty()) {
            // front() is reached only when the check fails, as gtest evaluates the message then,
            // so the list is not empty.
            EXPECT_TRUE(problems.empty()) << c.name << ": " << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.name;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}
