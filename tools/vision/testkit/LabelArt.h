// Draws the synthetic wine-label reference images: range name, performer
// name, the label's full name, a seeded picture of shapes and a texture, so
// that every label is feature-rich and no two look alike. Called by the
// make_labels tool and by tests that need labels outside the database.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace vision {

// The fifteen label names of the app (they follow the label naming rules).
const std::vector<std::string>& standardLabelNames();

// Range ("MORVENA", "LUNARO") and performer/wine line ("VOSPEL", "OMBRADA",
// "TINTO") printed on the label of `name`.
std::string labelRange(const std::string& name);
std::string labelPerformer(const std::string& name);

// A BGR label image of `size` for `name`, the same for the same name and seed.
cv::Mat drawLabel(const std::string& name, cv::Size size = {400, 500}, unsigned seed = 20240611u);

}  // namespace vision
