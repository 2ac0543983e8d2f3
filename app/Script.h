// A scenario script: one command per line, `#` at the start of a token begins
// a comment, tokens split on blanks, double quotes for a token with blanks.
// The whole script is read and checked against the registered commands before
// anything runs. Called by the runner and the scenario tests.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptLine {
    int number = 0;                 // from 1
    std::string command;
    std::vector<std::string> args;
    std::vector<bool> quoted;       // per argument: written in double quotes
    std::string text;               // the line as written, without its comment
};

struct ScriptError {
    int line = 0;
    std::string message;
};

class Script {
public:
    // Splits `text` into lines of tokens; tokenising errors (an unclosed
    // quote) go to `errors`.
    static Script parse(std::string_view text, std::vector<ScriptError>& errors);

    // Checks every line against the registered commands: unknown command,
    // wrong number of arguments, and each command's own argument check.
    std::vector<ScriptError> check() const;

    const std::vector<ScriptLine>& lines() const { return lines_; }

    // Options written in the leading comment lines, "# key: value".
    static std::map<std::string, std::string> headerOptions(std::string_view text);

private:
    std::vector<ScriptLine> lines_;
};

// "SCRIPT:LINE: message"
std::string formatScriptError(const std::string& scriptName, const ScriptError& error);

}  // namespace app
