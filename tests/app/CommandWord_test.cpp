// The first word of the command line: a subcommand or an option passes; any
// other word is named in the error together with the subcommands there are.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "app/CommandWord.h"

TEST(CommandWord, AnUnknownCommandIsNamedWithTheKnownOnes) {
    CLI::App cli{"test"};
    cli.add_subcommand("run", "");
    cli.add_subcommand("play", "");
    EXPECT_EQ(app::checkCommandWord(cli, "run"), "");
    EXPECT_EQ(app::checkCommandWord(cli, "--help"), "");
    EXPECT_EQ(app::checkCommandWord(cli, "bogus"), "unknown command 'bogus' (commands: run, play; see quelvaro --help)");
}
