#include "app/live/NoticeOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/Texture.h"
#include "engine/UnicodeText.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextPicture.h"

namespace app::live {
namespace {

// Letters a fortieth of the screen's longer side: readable in both orientations.
constexpr double kLetterShare = 1.0 / 40;
const engine::Color kBand{0.08f, 0.08f, 0.1f, 0.82f};
// Below the share of the width a text picture leaves its words.
constexpr float kUsable = 0.9f;

}  // namespace

NoticeOverlay::NoticeOverlay() { font_.open(engine::defaultFontPath()); }

const cv::Mat& NoticeOverlay::picture(const std::string& text, int nominalSize, int maxWidth, Picture& slot) {
    if (slot.text == text && slot.letterSize == nominalSize && !slot.bgra.empty()) return slot.bgra;
    std::vector<char32_t> codepoints;
    engine::UnicodeText::decode(text, codepoints);
    // One line if smaller letters (down to two thirds) make it fit; else the
    // words wrap. The band fits them with about a letter of room around (the
    // picture keeps a margin of its own inside).
    const float usable = static_cast<float>(maxWidth) * kUsable;
    // The longest of its own lines (a "\n" breaks one) decides.
    float oneLine = 0;
    for (int begin = 0, end = 0; begin <= static_cast<int>(codepoints.size()); begin = end + 1) {
        end = begin;
        while (end < static_cast<int>(codepoints.size()) && codepoints[static_cast<std::size_t>(end)] != U'\n') ++end;
        oneLine = std::max(oneLine, engine::TextLayout::measure(codepoints, begin, end, font_, nominalSize));
    }
    int letterSize = nominalSize;
    if (oneLine > usable)
        letterSize = std::max(nominalSize * 2 / 3, static_cast<int>(std::floor(nominalSize * usable / oneLine)));
    engine::TextLayout layout;
    layout.layout(codepoints, font_, letterSize, usable, true);
    float widest = 0;
    for (const engine::TextLine& line : layout.lines()) widest = std::max(widest, line.width);
    const int lines = std::max<int>(1, static_cast<int>(layout.lines().size()));
    engine::Texture t;
    t.text = text;
    t.color = {1, 1, 1, 1};
    t.background = kBand;
    t.fontSize = static_cast<float>(letterSize);
    t.width = std::min(maxWidth, static_cast<int>(std::ceil(widest / kUsable)) + letterSize);
    t.height = static_cast<int>(std::ceil(font_.lineHeight(letterSize) * lines)) + letterSize;
    const engine::Image rgba = engine::TextPicture::draw(t, font_);
    cv::Mat view(rgba.height, rgba.width, CV_8UC4, const_cast<std::uint8_t*>(rgba.pixels.data()));
    cv::cvtColor(view, slot.bgra, cv::COLOR_RGBA2BGRA);
    slot.text = text;
    slot.letterSize = nominalSize;
    return slot.bgra;
}

cv::Rect NoticeOverlay::draw(cv::Mat& canvas, const cv::Rect& area, const std::string& text, NoticePlace place) {
    if (text.empty() || area.area() <= 0 || !font_.ready()) return {};
    const int letterSize = std::max(10, static_cast<int>(std::lround(std::max(area.width, area.height) * kLetterShare)));
    const cv::Mat& pic = picture(text, letterSize, area.width * 96 / 100, pictures_[static_cast<int>(place)]);
    const int x = area.x + (area.width - pic.cols) / 2;
    const int y = place == NoticePlace::Top      ? area.y + area.height * 5 / 100
                  : place == NoticePlace::Bottom ? area.y + area.height * 8 / 10 - pic.rows / 2
                                                 : area.y + (area.height - pic.rows) / 2;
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
