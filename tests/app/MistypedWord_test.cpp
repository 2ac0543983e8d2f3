// A mistyped word on the command line: an unknown command is named together
// with the commands there are, a mistyped option is answered with the
// nearest one the chosen command (or the program) knows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandWord.h"
#include "app/OptionSuggestion.h"

namespace {

const app::CommandLineNames kNames{
    {"help", "version"},
    {{"run", {"help", "frame-rate"}}, {"play", {"help", "video", "record", "window"}}},
};

TEST(CommandWord, AnUnknownCommandIsNamedWithTheKnownOnes) {
    EXPECT_EQ(app::checkCommandWord(kNames, "run"), "");
    EXPECT_EQ(app::checkCommandWord(kNames, "--help"), "");
    EXPECT_EQ(app::checkCommandWord(kNames, "bogus"), "unknown command 'bogus' (commands: run, play; see quelvaro --help)");
}

TEST(OptionSuggestion, NamesTheNearestKnownOptionOfTheCommand) {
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
        {{"--verison"}, "did you mean --version?"},                  // no command chosen: the program's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        EXPECT_EQ(app::suggestOption(kNames, c.args), c.hint);
    }
}

// The names come from the program's own parser: its commands in order, each
// with its options, and the program's options.
TEST(CommandLineNames, TheProgramAnswersAMistypedWordFromItsParser) {
    auto run = [](const std::string& args) {
        const std::string command = QUELVARO_BINARY_DIR "/app/quelvaro " + args + " 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return std::make_pair(-1, output);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        const int status = pclose(pipe);
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    const auto [unknownCode, unknown] = run("bogus");
    EXPECT_EQ(unknownCode, 2);
    EXPECT_EQ(unknown.rfind("quelvaro: unknown command 'bogus' (commands: run, tree, ", 0), 0u) << unknown;
    const auto [mistypedCode, mistyped] = run("run --frame-rat 30 x.script");
    EXPECT_EQ(mistypedCode, 2);
    EXPECT_NE(mistyped.find("did you mean --frame-rate?"), std::string::npos) << mistyped;
    EXPECT_NE(run("run --verison").second.find("did you mean --version?"), std::string::npos);
}

}  // namespace
