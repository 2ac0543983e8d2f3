// Scenario scripts: tokenising, the whole-script check with line numbers,
// header options, and the values tokens turn into.
#include <gtest/gtest.h>

#include "app/Script.h"
#include "app/ScriptValues.h"

using app::Script;
using app::ScriptError;

namespace {

// Gathers the complaints of both stages, Script::parse and then check(), formatted as the tool
// prints them with "s.script" as the file name. Parse errors come first whatever their lines, so
// the result isn't in line order and callers that compare it must sort.
std::vector<std::string> errorsOf(const std::string& text) {
    std::vector<ScriptError> errors;
    Script script = Script::parse(text, errors);
    for (const ScriptError& e : script.check()) errors.push_back(e);
    std::vector<std::string> out;
    for (const ScriptError& e : errors) out.push_back(app::formatScriptError("s.script", e));
    return out;
}

TEST(Script, TokensQuotesAndComments) {
    std::vector<ScriptError> errors;
    // Four physical lines go in: a comment, an empty line, an invoke and a frames line that ends
    // in a carriage return. Just the last two become entries.
    Script s = Script::parse(
        "# a comment line\n"
        "\n"
        "invoke /Ui#ControllerUI.Say \"two words\" 3 \"say \\\"hi\\\"\"   # trailing comment\n"
        "\tframes   10\r\n",
        errors);
    ASSERT_TRUE(errors.empty());
    // Stops the test here on a wrong count, since the checks below index both entries.
    ASSERT_EQ(s.lines().size(), 2u);
    const auto& invoke = s.lines()[0];
    // Numbers count physical lines, the skipped ones included, so the first entry is 3 and not 1.
    EXPECT_EQ(invoke.number, 3);
    EXPECT_EQ(invoke.command, "invoke");
    // '#' inside a token names a component; only at a token's start does it begin a comment.
    EXPECT_EQ(invoke.args, (std::vector<std::string>{"/Ui#ControllerUI.Say", "two words", "3", "say \"hi\""}));
    // Runs parallel to args. The flag has to be kept because the quotes are gone from the token,
    // and argumentValue needs it to tell "12" the text from 12 the number.
    EXPECT_EQ(invoke.quoted, (std::vector<bool>{false, true, false, true}));
    // The text keeps quotes and backslashes as typed but loses the trailing comment and the blanks
    // before it.
    EXPECT_EQ(invoke.text, "invoke /Ui#ControllerUI.Say \"two words\" 3 \"say \\\"hi\\\"\"");
    EXPECT_EQ(s.lines()[1].number, 4);
    // The leading tab, the run of blanks and the carriage return all separate tokens; none of them
    // ends up in "10".
    EXPECT_EQ(s.lines()[1].args, (std::vector<std::string>{"10"}));
}

// All cases are joined into one script, so this also shows that a bad line doesn't stop the lines
// after it from being checked.
TEST(Script, CheckReportsEveryBadLineWithItsNumber) {
    struct Case {
        std::string line;
        std::string error;  // "" when the line is fine
    };
    const std::vector<Case> cases = {
        {"frames 10", ""},
        {"frames 0", ""},
        {"frames", "frames takes 1 argument(s), got 0 (usage: frames N)"},
        {"frames ten", "frames: bad number 'ten' (expected a whole number from 0 to 5184000)"},
        {"frames 1.5", "frames: bad number '1.5' (expected a whole number from 0 to 5184000)"},
        {"wait 0.5", ""},
        {"wait -1", "wait: bad number '-1' (expected seconds from 0 to 86400)"},
        {"key space", ""},
        {"click Ui/Button", "click: expected a node path from the root (/A/B), got 'Ui/Button'"},
        {"pointer down 10 20", ""},
        {"pointer press 10 20", "pointer: bad pointer action 'press' (down|move|up)"},
        {"pointer up 10 y", "pointer: bad number 'y' (expected pixels)"},
        {"orientation landscape-left", ""},
        {"orientation sideways",
         "orientation: bad orientation 'sideways' "
         "(portrait|portrait-upside-down|landscape-left|landscape-right|face-up|face-down|unknown)"},
        {"screen 1080 1920", ""},
        {"screen 0 1920", "screen: bad number '0' (expected a whole number from 1 to 8192)"},
        {"invoke /A#B.C 1 two \"three\"", ""},
        {"invoke /A#B", "invoke: expected PATH#Type.name (e.g. /Experiences/Morvena#ARScene.PauseScene), got '/A#B'"},
        {"set /A#B.c [1,2",
         "set: bad JSON value '[1,2': column 5: JSON syntax error: syntax error while parsing array - unexpected end "
         "of input; expected ']'"},
        {"set /A#B.c", "set takes 2 argument(s), got 1 (usage: set PATH#Type.field VALUE)"},
        {"get A#B.c", "get: expected PATH#Type.name (e.g. /Experiences/Morvena#ARScene.PauseScene), got 'A#B.c'"},
        {"state /A", ""},
        {"timescale now", "timescale takes 0 argument(s), got 1 (usage: timescale)"},
        {"jump 3", "unknown command 'jump'"},
        {"key \"unclosed", "unclosed double quote"},
        {"key \"a\"b", "a closing quote must be followed by a blank"},
    };
    std::string text;
    std::vector<std::string> expected;
    // Each case must stay a single line, as its number is its index plus one: the bare "frames" at
    // index 2 is expected as "s.script:3: ...".
    for (std::size_t i = 0; i < cases.size(); ++i) {
        text += cases[i].line + "\n";
        if (!cases[i].error.empty()) expected.push_back("s.script:" + std::to_string(i + 1) + ": " + cases[i].error);
    }
    auto errors = errorsOf(text);
    std::sort(errors.begin(), errors.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(9)) < std::stoi(b.substr(9));
    });
    // Compares whole lists, so a complaint about a line that should be fine fails the test too.
    EXPECT_EQ(errors, expected);
}

// The blank after '#' is optional and the value starts after the first colon, which lets the clock
// keep its own colons. "a sentence" has a blank in its name and is no option, and "late" comes
// after a command, where the header has ended.
TEST(Script, HeaderOptionsComeFromTheLeadingComments) {
    auto options = Script::headerOptions(
        "# scene: scenes/main.json\n#clock:2026-01-02T03:04:05\n# a sentence: not an option\n\nframes 1\n# late: no\n");
    EXPECT_EQ(options, (std::map<std::string, std::string>{{"scene", "scenes/main.json"},
                                                           {"clock", "2026-01-02T03:04:05"}}));
}

TEST(ScriptValues, TokensBecomeArgumentAndFieldValues) {
    using engine::Value;
    struct Case {
        std::string token;
        bool quoted;
        Value argument;
    };
    // Quoting forces text: bare 12 is a number, quoted "12" a string. A bare null stays the string
    // "null" as an argument.
    const std::vector<Case> cases = {
        {"/Stage/Curtain", false, "/Stage/Curtain"}, {"true", false, true},  {"false", false, false},
        {"true", true, "true"},                      {"12", false, 12},      {"-0.5", false, -0.5},
        {"1e3", false, 1000.0},                      {"12", true, "12"},     {"hola", false, "hola"},
        {"two words", true, "two words"},            {"null", false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(app::argumentValue(c.token, c.quoted), c.argument);
    }
    // Fields differ from arguments: null becomes a real null, and JSON is parsed even from a
    // quoted token. JSON cut short gives an empty result instead of a value.
    EXPECT_EQ(*app::fieldValue("null", false), Value(nullptr));
    EXPECT_EQ(*app::fieldValue("[1, 2, 3]", true), Value::array({1, 2, 3}));
    EXPECT_FALSE(app::fieldValue("{\"a\":", false));
}

TEST(ScriptValues, FloatsPrintWithTheirOwnDigits) {
    // 0.1f widened to double is about 0.1000000015; shortFloat turns it back into the double
    // written 0.1, the short form a reader expects.
    EXPECT_EQ(app::shortFloat(static_cast<double>(0.1f)), 0.1);
    EXPECT_EQ(app::shortFloat(0.1), 0.1);  // a double stays as it is
    // The shortening reaches inside arrays, and the whole number 2 still prints without a
    // fraction.
    EXPECT_EQ(engine::jsonText(app::withShortFloats(engine::Value::array({static_cast<double>(0.7f), 2}))), "[0.7,2]");
}

}  // namespace
