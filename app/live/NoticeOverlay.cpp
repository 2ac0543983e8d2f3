/*
 * Renders a text once as a small picture with alpha and blends that picture into the canvas on
 * each later draw. draw() picks the letter size from the screen area and asks picture() for the
 * cached picture of that place; picture() measures, wraps and draws the letters white on black,
 * then turns their brightness into coverage over the dark band. One renderer serves all places and
 * is resized for each new picture, so the finished pixels are copied into the slot before it is
 * used again.
 */
#include "app/live/NoticeOverlay.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "engine/UnicodeText.h"
#include "engine/render/TextLayout.h"

namespace app::live {
namespace {

// Letters a fortieth of the screen's longer side: readable in both orientations.
constexpr double kLetterShare = 1.0 / 40;
const engine::Color kBand{0.08f, 0.08f, 0.1f, 0.82f};
// Below the share of the width the band leaves its words when measuring...
constexpr float kUsable = 0.9f;
// ...and when setting them: a margin keeps letters off the band's edge.
constexpr float kSetWidth = 0.92f;

// Maps 0..1 to 0..255, rounded to nearest; the clamp keeps a slight overshoot from wrapping
// around.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

}  // namespace

NoticeOverlay::NoticeOverlay() : letters_(1, 1) {
    letters_.setErrorHandler([](const std::string& error) { std::cerr << "notices: " << error << "\n"; });
}

float NoticeOverlay::widestLine(const std::string& text, int letterSize) {
    float widest = 0;
    // Running while begin <= size also measures an empty last line; "ab\nc" gives the begins 0 and
    // 3, then 5 ends the loop.
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        widest = std::max(widest, letters_.measureText(std::string_view(text).substr(begin, end - begin),
                                                       static_cast<float>(letterSize)));
        begin = end + 1;
    }
    return widest;
}

const cv::Mat& NoticeOverlay::picture(const std::string& text, int nominalSize, int maxWidth, Picture& slot) {
    if (slot.text == text && slot.letterSize == nominalSize && !slot.bgra.empty()) return slot.bgra;
    // Emptied first, so that a failed draw leaves no stale picture and the next call tries again.
    slot.bgra.release();
    // One line if smaller letters (down to two thirds) make it fit; else the
    // words wrap. The band fits them with about a letter of room around.
    const float usable = static_cast<float>(maxWidth) * kUsable;
    const float oneLine = widestLine(text, nominalSize);
    int letterSize = nominalSize;
    // With size 32 and 1105 usable pixels, a line of 1300 gets 27; one of 2000 would need 17, so
    // it stops at 21 and wraps.
    if (oneLine > usable)
        letterSize = std::max(nominalSize * 2 / 3, static_cast<int>(std::floor(nominalSize * usable / oneLine)));
    engine::FontRenderer& font = letters_.font();
    std::vector<char32_t> codepoints;
    engine::UnicodeText::decode(text, codepoints);
    engine::TextLayout layout;
    layout.layout(codepoints, font, letterSize, usable, true);
    float widest = 0;
    for (const engine::TextLine& line : layout.lines()) widest = std::max(widest, line.width);
    const int lines = std::max<int>(1, static_cast<int>(layout.lines().size()));
    const int width = std::min(maxWidth, static_cast<int>(std::ceil(widest / kUsable)) + letterSize);
    const int height = static_cast<int>(std::ceil(font.lineHeight(letterSize) * lines)) + letterSize;

    // White letters on black: each pixel's value is the letters' coverage there.
    letters_.resize(width, height);
    if (!letters_.beginFrame(engine::PinholeCamera::fromFieldOfView(60, width, height), {0, 0, 0, 1}, {}))
        return slot.bgra;
    engine::TextStyle style;
    style.pixelSize = static_cast<float>(letterSize);
    style.horizontal = engine::HorizontalAlignment::Center;
    style.vertical = engine::VerticalAlignment::Middle;
    // kSetWidth is above kUsable, so lines that fitted when measured have room to be set without
    // breaking again.
    const float margin = width * (1 - kSetWidth) * 0.5f;
    letters_.drawText({margin, 0, width * kSetWidth, static_cast<float>(height)}, text, style);
    letters_.endFrame();
    const engine::FrameBuffer& coverage = letters_.frame();

    // The letters over the band, as one picture with straight alpha.
    slot.bgra.create(height, width, CV_8UC4);
    const auto pixels = coverage.pixels();
    for (int y = 0; y < height; ++y) {
        cv::Vec4b* out = slot.bgra.ptr<cv::Vec4b>(y);
        for (int x = 0; x < width; ++x) {
            // Three bytes a pixel; the letters are white, so the first channel alone gives the
            // coverage.
            const float a = pixels[(static_cast<std::size_t>(y) * width + x) * 3] / 255.0f;
            // Coverage 0 leaves the band's colour at alpha 0.82, coverage 1 gives opaque white.
            // The alpha does not fall below the band's own, so dividing by it is defined.
            const float under = kBand.a * (1 - a);
            const float alpha = a + under;
            const auto channel = [&](float band) { return byte((a + band * under) / alpha); };
            out[x] = {channel(kBand.b), channel(kBand.g), channel(kBand.r), byte(alpha)};
        }
    }
    slot.text = text;
    // The size asked for is the cache key, not the shrunken one; otherwise a shrunken notice would
    // be made anew each frame.
    slot.letterSize = nominalSize;
    return slot.bgra;
}

cv::Rect NoticeOverlay::draw(cv::Mat& canvas, const cv::Rect& area, const std::string& text, NoticePlace place) {
    if (text.empty() || area.area() <= 0 || !letters_.font().ready()) return {};
    const int letterSize = std::max(10, static_cast<int>(std::lround(std::max(area.width, area.height) * kLetterShare)));
    const cv::Mat& pic = picture(text, letterSize, area.width * 96 / 100, pictures_[static_cast<int>(place)]);
    if (pic.empty()) return {};
    const int x = area.x + (area.width - pic.cols) / 2;
    // Top sets the band's upper edge at 5% of the height; Bottom centres the band on 80%.
    const int y = place == NoticePlace::Top      ? area.y + area.height * 5 / 100
                  : place == NoticePlace::Bottom ? area.y + area.height * 8 / 10 - pic.rows / 2
                                                 : area.y + (area.height - pic.rows) / 2;
    // Clipped to the area; the source offsets below skip the rows and columns cut off at its top
    // or left.
    const cv::Rect where = cv::Rect(x, y, pic.cols, pic.rows) & area;
    for (int row = where.y; row < where.y + where.height; ++row) {
        const cv::Vec4b* src = pic.ptr<cv::Vec4b>(row - y) + (where.x - x);
        cv::Vec3b* dst = canvas.ptr<cv::Vec3b>(row) + where.x;
        for (int col = 0; col < where.width; ++col) {
            const int a = src[col][3];
            for (int c = 0; c < 3; ++c) dst[col][c] = static_cast<std::uint8_t>((src[col][c] * a + dst[col][c] * (255 - a) + 127) / 255);
        }
    }
    return where;
}

}  // namespace app::live
