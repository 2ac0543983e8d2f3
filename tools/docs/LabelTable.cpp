/*
 * Turns JSON lines about labels into a Markdown table and swaps that table into, or reads it out
 * of, a page that holds two marker comments. Rows are built as strings in input order, and the two
 * page functions find the table by the same markers, so what one writes the other returns
 * unchanged. Nothing here touches files: text comes in by stream or string and goes back as a new
 * string.
 */
#include "tools/docs/LabelTable.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace doctools {
namespace {

// Each marker includes its newline, so a page whose marker line ends differently counts as having
// no marker.
constexpr const char* kBegin = "<!-- label table: made by tools/docs/make_label_table from label-check --json -->\n";
constexpr const char* kEnd = "<!-- end of label table -->\n";

// Takes a share of 1 and rounds to the nearest whole percent: 0.256 gives 25.6, so "26 %".
std::string percent(double share) { return std::to_string(static_cast<int>(std::lround(100 * share))) + " %"; }

std::string twoPlaces(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

// A blank line is skipped, and input without any lines gives just the two header lines. Malformed
// JSON, a missing key or a value of the wrong type throws out of the function, so no partial table
// is returned.
std::string labelTable(std::istream& jsonLines) {
    std::string table =
        "| Label | Score | Features | Spread | Acquired from | Repeated | Contrast | Nearest | Appearance | Alike |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::string line; std::getline(jsonLines, line);) {
        if (line.empty()) continue;
        const nlohmann::json label = nlohmann::json::parse(line);
        const nlohmann::json& parts = label.at("parts");
        std::string row = "| " + label.at("label").get<std::string>() + " | " + std::to_string(label.at("score").get<int>());
        if (!parts.at("features").contains("keypoints")) {  // refused by the recogniser: its one reason
            // Seven blank cells follow the explanation, which with label and score keeps the row
            // at the header's ten columns.
            row += " | " + parts.at("features").at("explanation").get<std::string>() + " | | | | | | | |";
            table += row + "\n";
            continue;
        }
        const nlohmann::json& features = parts.at("features");
        const nlohmann::json& acquisition = parts.at("acquisition");
        const nlohmann::json& neighbour = parts.at("neighbour");
        const nlohmann::json& smallest = acquisition.at("smallestWidth");
        row += " | " + std::to_string(features.at("keypoints").get<int>()) + " | " +
               percent(features.at("spread").get<double>()) + " | " +
               (smallest.is_null() ? std::string("never") : std::to_string(smallest.get<int>()) + " px") + " | " +
               percent(parts.at("texture").at("repeated").get<double>()) + " | " +
               std::to_string(static_cast<int>(std::lround(parts.at("contrast").at("greyLevels").get<double>()))) + " | ";
        // Without a neighbour, dashes fill the last three columns.
        if (neighbour.at("label").is_null()) {
            row += "- | - | - |";
        } else {
            row += neighbour.at("label").get<std::string>() + " | " + twoPlaces(neighbour.at("appearance").get<double>()) +
                   " | " + percent(neighbour.at("sharedFeatures").get<double>()) + " |";
        }
        table += row + "\n";
    }
    return table;
}

std::string withLabelTable(const std::string& page, const std::string& table) {
    const std::size_t begin = page.find(kBegin), end = page.find(kEnd);
    // The end marker must come after the begin marker, or the length taken from the two positions
    // would wrap around.
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("the page has no label table markers");
    // Copying starts after the begin marker and stops before the end one, so both stay in the page
    // and it can be updated again.
    const std::size_t from = begin + std::char_traits<char>::length(kBegin);
    return page.substr(0, from) + table + page.substr(end);
}

std::string labelTableOf(const std::string& page) {
    const std::size_t begin = page.find(kBegin), end = page.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
    const std::size_t from = begin + std::char_traits<char>::length(kBegin);
    return page.substr(from, end - from);
}

}  // namespace doctools
