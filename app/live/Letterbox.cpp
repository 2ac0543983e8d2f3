/*
 * Fits a screen into a canvas with one scale for both axes, and maps canvas points back through
 * the same rectangle.
 */
#include "app/live/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace app::live {

Letterbox Letterbox::fit(cv::Size screen, cv::Size canvas) {
    Letterbox box;
    box.screen_ = screen;
    // An empty size leaves the area empty, which toScreen answers with false.
    if (screen.width <= 0 || screen.height <= 0 || canvas.width <= 0 || canvas.height <= 0) return box;
    // The smaller ratio fits both sides: 1080x1920 in 1280x720 takes 0.375, giving 405x720 at x
    // 437.
    const double scale = std::min(static_cast<double>(canvas.width) / screen.width,
                                  static_cast<double>(canvas.height) / screen.height);
    const int w = std::clamp(static_cast<int>(std::lround(screen.width * scale)), 1, canvas.width);
    const int h = std::clamp(static_cast<int>(std::lround(screen.height * scale)), 1, canvas.height);
    box.area_ = {(canvas.width - w) / 2, (canvas.height - h) / 2, w, h};
    return box;
}

bool Letterbox::toScreen(cv::Point2d canvasPoint, cv::Point2d& screenPoint) const {
    if (area_.width <= 0 || area_.height <= 0) return false;
    const double u = (canvasPoint.x - area_.x) / area_.width;
    const double v = (canvasPoint.y - area_.y) / area_.height;
    if (u < 0 || u > 1 || v < 0 || v > 1) return false;
    screenPoint = {u * screen_.width, v * screen_.height};
    return true;
}

}  // namespace app::live
