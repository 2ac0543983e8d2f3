// The table of the shipped labels in docs/labels.md, made from the JSON
// lines of `quelvaro label-check --json`, so the page shows what the tool
// prints. Used by make_label_table (which rewrites the page) and by the test
// that fails when the page has drifted from the tool.
#pragma once

#include <istream>
#include <string>

namespace doctools {

// The Markdown table, one row per JSON line of `jsonLines`.
std::string labelTable(std::istream& jsonLines);

// `page` with the text between the label table's two marker comments
// replaced by `table`; throws std::runtime_error when the markers are missing.
std::string withLabelTable(const std::string& page, const std::string& table);

// The text between the markers in `page` ("" when they are missing).
std::string labelTableOf(const std::string& page);

}  // namespace doctools
