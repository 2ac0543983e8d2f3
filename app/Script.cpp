/*
 * Splits script text into tokenised lines, checks those lines against the command table, and
 * separately reads options from the leading comments. parse() and check() both go on after an
 * error, so one pass reports the errors of many lines. A line that fails to tokenise is not stored
 * and check() never sees it, so a caller needs the errors of both.
 */
#include "app/Script.h"

#include "app/ScriptCommands.h"

namespace app {
namespace {

// The carriage return counts as a blank, so a script with Windows line ends leaves no stray
// character on its last token.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Tokenises one line; false (with a message) on an unclosed quote or a quote
// glued to other text.
bool tokenise(std::string_view line, ScriptLine& out, std::string& message) {
    std::size_t i = 0;
    std::size_t end = line.size();
    std::vector<std::string> tokens;
    std::vector<bool> quoted;
    while (true) {
        while (i < end && blank(line[i])) ++i;
        // A # counts only where a token would begin: a#b is one token, and a # inside quotes is
        // text. Moving `end` here is what cuts the comment out of `out.text`.
        if (i >= end || line[i] == '#') {
            end = i;
            break;
        }
        std::string token;
        // A quote opens a quoted token only as the first character; in a"b it is an ordinary
        // character.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    token += c;
                }
            }
            if (!closed) {
                message = "unclosed double quote";
                return false;
            }
            if (i < line.size() && !blank(line[i])) {
                message = "a closing quote must be followed by a blank";
                return false;
            }
            quoted.push_back(true);
        } else {
            while (i < line.size() && !blank(line[i])) token += line[i++];
            quoted.push_back(false);
        }
        tokens.push_back(std::move(token));
    }
    std::string_view text = line.substr(0, end);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    out.text = std::string(text);
    // The command stays empty for a blank or comment line, which is how parse() knows to drop it.
    if (tokens.empty()) return true;
    out.command = tokens.front();
    out.args.assign(tokens.begin() + 1, tokens.end());
    // Skips the command's own entry just as `args` does, so quoted[i] belongs to args[i].
    out.quoted.assign(quoted.begin() + 1, quoted.end());
    return true;
}

}  // namespace

Script Script::parse(std::string_view text, std::vector<ScriptError>& errors) {
    Script script;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline: substr(0, npos) has then taken all that was left, and
        // the empty view ends the loop.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ScriptLine parsed;
        parsed.number = number;
        std::string message;
        if (!tokenise(line, parsed, message)) {
            // The line number has already moved on, so later errors still point at the right
            // lines.
            errors.push_back({number, message});
            continue;
        }
        if (!parsed.command.empty()) script.lines_.push_back(std::move(parsed));
        if (text.empty()) break;
    }
    return script;
}

std::vector<ScriptError> Script::check() const {
    std::vector<ScriptError> errors;
    for (const ScriptLine& line : lines_) {
        const ScriptCommand* command = findScriptCommand(line.command);
        if (!command) {
            errors.push_back({line.number, "unknown command '" + line.command + "'"});
            continue;
        }
        const std::size_t n = line.args.size();
        // kAnyArgs is the largest std::size_t, so the upper test can't fail for a command that
        // takes any number of arguments.
        if (n < command->minArgs || n > command->maxArgs) {
            std::string wanted = command->minArgs == command->maxArgs
                                     ? std::to_string(command->minArgs)
                                     : command->maxArgs == kAnyArgs
                                           ? std::to_string(command->minArgs) + " or more"
                                           : std::to_string(command->minArgs) + " to " +
                                                 std::to_string(command->maxArgs);
            errors.push_back({line.number, line.command + " takes " + wanted + " argument(s), got " +
                                               std::to_string(n) + " (usage: " + command->usage + ")"});
            continue;
        }
        // Runs only once the count has passed, so a command's check may index its first minArgs
        // arguments without testing the size.
        if (command->check) {
            std::string message = command->check(line.args);
            if (!message.empty()) errors.push_back({line.number, line.command + ": " + message});
        }
    }
    return errors;
}

// Blank lines are skipped, and the first line that is neither blank nor a comment ends the header;
// a "# key: value" further down is not read.
std::map<std::string, std::string> Script::headerOptions(std::string_view text) {
    std::map<std::string, std::string> options;
    while (!text.empty()) {
        auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && blank(line.back())) line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() != '#') break;
        line.remove_prefix(1);
        // Splits at the first colon only, so "# clock: 2026-06-01T12:00:00" gives the key clock
        // and a value that keeps its own colons.
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        auto trim = [](std::string_view s) {
            while (!s.empty() && blank(s.front())) s.remove_prefix(1);
            while (!s.empty() && blank(s.back())) s.remove_suffix(1);
            return std::string(s);
        };
        std::string key = trim(line.substr(0, colon));
        // A key with a space in it is taken for prose, so "# Please note: slow" sets no option.
        if (key.empty() || key.find(' ') != std::string::npos) continue;
        // A key given twice keeps its last value.
        options[key] = trim(line.substr(colon + 1));
    }
    return options;
}

std::string formatScriptError(const std::string& scriptName, const ScriptError& error) {
    return scriptName + ":" + std::to_string(error.line) + ": " + error.message;
}

}  // namespace app
