// The `quelvaro label-check` command: scores label images for the people who
// design them, against the label database the app recognises. Called by the
// app's command line; needs only OpenCV and the standard library.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct LabelCheckOptions {
    std::string labelsDir;            // the app's label database (assets/labels)
    std::vector<std::string> images;  // new or changed labels; none: every label of labelsDir
    std::string heatmapDir;           // "" : no heat maps
    int minScore = 50;                // a label below this makes the exit code 1
    double diameterMetres = -1;       // bottle of the new images (0: flat); < 0: as labels.json gives their names
    bool json = true;                 // JSON lines on `out`; false: the table on `out` instead
    bool tableOnErr = false;          // the table on `err` as well (a person watches it)
};

// Prints one JSON line per label on `out`:
//   {"label":NAME,"image":PATH,"score":0-100,"passed":BOOL,
//    "parts":{"features":{...},"acquisition":{...},"texture":{...},"contrast":{...},"neighbour":{...}},
//    "warnings":[...],"heatmap":PATH|null}
// each part with "points", "of", a one-line "explanation" and its measures.
// An image is named by its file name without extension; one with the name
// of a label of `labelsDir` stands for a new version of that label. Returns
// 0 when every label scores at least `minScore`, 1 when one scores less, 2 on
// bad input (missing folder, missing or unreadable image, two images of the
// same name, heat map folder not writable) with a message naming it on `err`.
int runLabelCheckCommand(const LabelCheckOptions& options, std::ostream& out, std::ostream& err);
