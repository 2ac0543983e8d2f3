// `quelvaro label-add` and `quelvaro label-remove`: a person adds a label to
// the app as data, without the source tree or a rebuild. The image is
// checked first (the label check, the naming rules), then copied with its
// printed width (and its bottle's diameter) into the labels folder of the
// data folder (app/UserLabels), which the app merges with its own labels at
// its next start. Called by the app's command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct LabelAddOptions {
    std::string image;
    std::string name;                      // "": the image's file name without its extension
    double widthMetres = 0;                // the printed width; must be given
    std::optional<double> diameterMetres;  // the bottle's at the label; none: a flat label
    bool force = false;                    // add it even below the minimum score or against the naming rules
    int minScore = 50;
    std::string dataDir;                   // "": the app's data folder (~/.local/share/quelvaro)
    std::string shippedLabelsDir;          // "": the app's own labels (assets/labels of its data)
};

// 0 when added (or replaced: a label added before under the same name);
// 1 when refused by the check (below the minimum score, a name the app would
// misread) without `force`; 2 on bad input (missing or unreadable image, a
// width or diameter out of range, a name that is not a plain file name or
// that a shipped label has, a data folder that cannot be written).
int runLabelAddCommand(const LabelAddOptions& options, std::ostream& out, std::ostream& err);

// Removes a label added with label-add: 0, or 2 when no such label was added.
int runLabelRemoveCommand(const std::string& name, const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace app
