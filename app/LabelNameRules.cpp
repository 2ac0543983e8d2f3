/*
 * Runs three separate checks on a label's name and returns a message for each that fails, in a
 * fixed order; the first ignores case, the other two read the name as given.
 */
#include "app/LabelNameRules.h"

#include <algorithm>
#include <cctype>

namespace app {

std::vector<std::string> labelNameProblems(const std::string& name) {
    std::vector<std::string> problems;
    std::string lower = name;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of accented letters are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool morvena = lower.find("morvena") != std::string::npos;
    const bool lunaro = lower.find("lunaro") != std::string::npos;
    if (!morvena && !lunaro)
        problems.push_back("name: it holds neither \"morvena\" nor \"lunaro\", so the app shows nothing on this label");
    else if (morvena && lunaro)
        problems.push_back("name: it holds both \"morvena\" and \"lunaro\": it plays the Morvena show, yet choosing Lunaro registers it");
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x80; }))
        problems.push_back("name: it has letters beyond plain ASCII (accents?); a performer selection never matches them");
    // One "_F_" anywhere settles it, so a name holding both forms gives no message.
    if (name.find("_F_") == std::string::npos && name.find("_f_") != std::string::npos)
        problems.push_back("name: \"_f_\" does not mark the frizzante bottle, only \"_F_\" (capital F) does");
    return problems;
}

}  // namespace app
