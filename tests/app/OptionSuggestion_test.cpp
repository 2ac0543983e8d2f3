// A mistyped option is answered with the nearest one the command knows.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "app/OptionSuggestion.h"

TEST(OptionSuggestion, NamesTheNearestKnownOptionOfTheCommand) {
    CLI::App cli{"test"};
    cli.set_version_flag("--version", "1");
    std::string value;
    bool flag = false;
    CLI::App* play = cli.add_subcommand("play", "");
    play->add_option("--video", value);
    play->add_option("--record", value);
    play->add_flag("--window", flag);
    cli.add_subcommand("run", "")->add_option("--frame-rate", value);
    const struct {
        std::vector<std::string> args;
        std::string hint;
    } cases[] = {
        {{"play", "--vidoe", "x.mp4"}, "did you mean --video?"},
        {{"play", "--video", "x.mp4", "--windw"}, "did you mean --window?"},
        {{"play", "--recrod=out.mp4"}, "did you mean --record?"},
        {{"play", "--verison"}, "did you mean --version?"},         // the program's own options count too
        {{"play", "--frame-rate", "30"}, ""},                        // another command's option is not near
        {{"play", "--zzzzzz"}, ""},                                  // nothing near
        {{"play", "--video", "x.mp4"}, ""},                          // nothing unknown
        {{"run", "--frame-rat", "30"}, "did you mean --frame-rate?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(app::suggestOption(cli, c.args), c.hint);
    }
}
