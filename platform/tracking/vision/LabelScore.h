// Turns the measures of LabelQuality into a score from 0 to 100 for a label
// designer: points per part, each explained in one line, and the problems
// that hold the score down whatever the other parts earn (a label that is
// never acquired, or that cannot be told from another). Called by
// `quelvaro label-check`.
#pragma once

#include "platform/tracking/vision/LabelQuality.h"

#include <string>
#include <vector>

namespace vision {

struct ScorePart {
    std::string name;          // "features", "acquisition", "texture", "contrast", "neighbour"
    int points = 0;
    int of = 0;
    std::string explanation;   // one line
};

struct LabelScore {
    int score = 0;                      // 0-100
    std::vector<ScorePart> parts;       // in the order above
    std::vector<std::string> warnings;  // problems, each saying what it does to the score
};

LabelScore scoreLabel(const LabelQuality& quality);

// A label image the database refuses to load (`reason`, its warning): it
// scores 0; only its local contrast is measured.
LabelScore scoreRefusedLabel(const std::string& reason, double contrast);

}  // namespace vision
