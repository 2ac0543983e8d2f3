/*
 * Draws a label whose look follows from its name and a seed. Both are mixed into the start state
 * of one random generator, which drawLabel then uses up step by step for colours, paper, border,
 * picture, figure and small print. Adding, removing or moving a random draw therefore changes what
 * comes after it on the label. The name also gives the printed words and, through its range, the
 * kind of figure.
 */
#include "tools/vision/testkit/LabelArt.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace vision {

// The list is built on the first call and lives until the program ends. catalogueNames takes
// begin() and end() from two separate calls, which works because both return the same object.
const std::vector<std::string>& standardLabelNames() {
    static const std::vector<std::string> names{
        "Morvena_Vospel", "Morvena_Quenta",  "Morvena_Durnake",  "Morvena_Halvic",     "Morvena_Tirrosa",
        "Morvena_Pendrel", "Morvena_Kolmit", "Morvena_Wertul",   "Morvena_Listrago",   "Morvena_Nombrix",
        "Morvena_Sivelt", "Morvena_F_frizzante", "Lunaro_Tinto", "Lunaro_Blanco",      "Lunaro_F_Rosado"};
    return names;
}

static std::string upper(std::string s) {
    // The unsigned char parameter matters: passing a negative char to std::toupper is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Takes the text before the first underscore, so "Lunaro_F_Rosado" gives "LUNARO". A name without
// an underscore is used whole.
std::string labelRange(const std::string& name) {
    const auto cut = name.find('_');
    return upper(cut == std::string::npos ? name : name.substr(0, cut));
}

// Takes the text after the last underscore, so "Lunaro_F_Rosado" gives "ROSADO". The Morvena
// frizzante is tested first, ignoring case; otherwise "Morvena_F_frizzante" would print
// "FRIZZANTE".
std::string labelPerformer(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("frizzante") != std::string::npos && lower.find("morvena") != std::string::npos) return "OMBRADA";
    const auto cut = name.rfind('_');
    return upper(cut == std::string::npos ? name : name.substr(cut + 1));
}

// Mixes in one byte at a time, xor before multiply, with unsigned arithmetic that wraps at 64
// bits. Changing a constant here would redraw all labels.
static std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Converts one pixel to get a BGR colour. OpenCV keeps 8-bit hue in 0 to 180, half the degrees, so
// fmod lets callers add an offset freely: 120 + 90 becomes 30.
static cv::Scalar hsv(double h, double s, double v) {
    cv::Mat px(1, 1, CV_8UC3, cv::Scalar(std::fmod(h, 180.0), s, v));
    cv::cvtColor(px, px, cv::COLOR_HSV2BGR);
    const auto c = px.at<cv::Vec3b>(0, 0);
    return {static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2])};
}

// Writes text centred across the image with its baseline at y. Text wider than maxWidth is shrunk
// in proportion, and short text is not enlarged: 600 pixels at scale 1.5 with a limit of 300 gives
// scale 0.75. The size is measured again because centring needs the new width.
static void centredText(cv::Mat& img, const std::string& text, int y, int font, double maxScale, int thickness,
                        const cv::Scalar& colour, int maxWidth) {
    int base = 0;
    double scale = maxScale;
    cv::Size sz = cv::getTextSize(text, font, scale, thickness, &base);
    if (sz.width > maxWidth) {
        scale *= static_cast<double>(maxWidth) / sz.width;
        sz = cv::getTextSize(text, font, scale, thickness, &base);
    }
    cv::putText(img, text, {(img.cols - sz.width) / 2, y}, font, scale, colour, thickness, cv::LINE_AA);
}

cv::Mat drawLabel(const std::string& name, cv::Size size, unsigned seed) {
    // Drawn at 400x500 design units, then resized.
    const cv::Size design(400, 500);
    // The seed is widened to 64 bits before the multiplication, so the product keeps its high
    // bits.
    cv::RNG rng(fnv1a(name) ^ (static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull));
    const bool lunaro = labelRange(name) == "LUNARO";
    const double hue = rng.uniform(0.0, 180.0);
    const cv::Scalar paper = hsv(hue, rng.uniform(25, 70), rng.uniform(200, 240));
    // Half a turn of hue from the paper, and a value below 90 against the paper's 200 or more,
    // keeps the ink readable on it.
    const cv::Scalar ink = hsv(hue + 90, rng.uniform(150, 230), rng.uniform(40, 90));
    cv::Mat img(design, CV_8UC3, paper);

    // Paper texture: a sparse seeded pattern of small marks and a hatching.
    const int hatch = rng.uniform(7, 13);
    const double hatchAngle = rng.uniform(0.0, CV_PI);
    const cv::Scalar hatchColour = paper * 0.9;
    for (int k = -design.height * 2; k < design.height * 2; k += hatch) {
        // Each line passes through the image centre shifted by k along the normal. The centre is
        // about 320 pixels from a corner, so reaching 800 both ways crosses the label at any
        // angle; lines that miss it are clipped away.
        const cv::Point2d dir(std::cos(hatchAngle), std::sin(hatchAngle)), nrm(-dir.y, dir.x);
        const cv::Point2d c = cv::Point2d(200, 250) + nrm * k;
        cv::line(img, c - dir * 800.0, c + dir * 800.0, hatchColour, 1, cv::LINE_8);
    }
    for (int i = 0; i < 260; ++i) {
        const cv::Point p(rng.uniform(0, design.width), rng.uniform(0, design.height));
        const int r = rng.uniform(1, 4);
        cv::circle(img, p, r, paper * rng.uniform(0.6, 0.85), cv::FILLED, cv::LINE_8);
    }

    // Border: double frame and corner ornaments, a different pattern per label.
    cv::rectangle(img, {8, 8}, {design.width - 9, design.height - 9}, ink, 4);
    cv::rectangle(img, {18, 18}, {design.width - 19, design.height - 19}, ink, 1);
    // Drawn once before the loop, so the four corners share one ornament.
    const int ornament = rng.uniform(0, 3);
    for (const cv::Point c : {cv::Point(28, 28), cv::Point(design.width - 29, 28), cv::Point(design.width - 29, design.height - 29),
                              cv::Point(28, design.height - 29)}) {
        if (ornament == 0) cv::circle(img, c, 9, ink, 2, cv::LINE_AA);
        else if (ornament == 1) cv::rectangle(img, c - cv::Point(8, 8), c + cv::Point(8, 8), ink, cv::FILLED);
        else cv::drawMarker(img, c, ink, cv::MARKER_DIAMOND, 18, 3, cv::LINE_AA);
    }
    // Dashes along the inner frame, seeded lengths.
    for (int x = 40; x < design.width - 40;) {
        // The bottom row runs from the right with the same lengths, like the top row turned upside
        // down. The clamps end the dashes at 360 and 40: one of 15 starting at x = 355 stops at
        // 360.
        const int len = rng.uniform(4, 16);
        cv::line(img, {x, 24}, {std::min(x + len, design.width - 40), 24}, ink, 2);
        cv::line(img, {design.width - x, design.height - 25}, {std::max(design.width - x - len, 40), design.height - 25}, ink, 2);
        x += len + rng.uniform(3, 10);
    }

    // Range name on top.
    centredText(img, labelRange(name), 78, cv::FONT_HERSHEY_TRIPLEX, 1.6, 3, ink, 320);
    cv::line(img, {60, 92}, {340, 92}, ink, 2, cv::LINE_AA);

    // The picture: a seeded composition of shapes on a coloured panel.
    const cv::Rect panel(40, 104, 320, 240);
    // The panel's hue lies 30 to 149 steps from the paper's, so on the 180-step circle it stays at
    // least 30 away either way round.
    cv::rectangle(img, panel, hsv(hue + rng.uniform(30, 150), rng.uniform(60, 160), rng.uniform(120, 220)), cv::FILLED);
    // A view into img, not a copy: shapes drawn on it land in the label, use panel coordinates and
    // are cut off at the panel's edge.
    cv::Mat pic = img(panel);
    const int shapes = rng.uniform(34, 46);
    for (int i = 0; i < shapes; ++i) {
        const cv::Scalar colour = hsv(rng.uniform(0.0, 180.0), rng.uniform(80, 255), rng.uniform(20, 255));
        const cv::Point c(rng.uniform(0, panel.width), rng.uniform(0, panel.height));
        const int r = rng.uniform(6, 34);
        // Six equally likely kinds; the value 5 falls to default.
        switch (rng.uniform(0, 6)) {
        case 0: cv::circle(pic, c, r, colour, rng.uniform(0, 2) ? cv::FILLED : 3, cv::LINE_AA); break;
        case 1: {
            const cv::RotatedRect box(c, cv::Size2f(static_cast<float>(r * 2), static_cast<float>(rng.uniform(6, 40))),
                                      static_cast<float>(rng.uniform(0.0, 180.0)));
            cv::Point2f v[4];
            box.points(v);
            std::vector<cv::Point> pts(v, v + 4);
            cv::fillConvexPoly(pic, pts, colour, cv::LINE_AA);
            break;
        }
        case 2: {
            std::vector<cv::Point> tri;
            for (int k = 0; k < 3; ++k) tri.emplace_back(c.x + rng.uniform(-r, r + 1), c.y + rng.uniform(-r, r + 1));
            cv::fillConvexPoly(pic, tri, colour, cv::LINE_AA);
            break;
        }
        case 3: {  // star
            std::vector<cv::Point> star;
            const int points = rng.uniform(5, 9);
            const double phase = rng.uniform(0.0, CV_PI);
            for (int k = 0; k < points * 2; ++k) {
                // Corners alternate between the full radius and 0.45 of it, so r = 20 gives tips
                // at 20 and notches at 9.
                const double a = phase + k * CV_PI / points, rr = (k % 2 ? 0.45 : 1.0) * r;
                star.emplace_back(cvRound(c.x + rr * std::cos(a)), cvRound(c.y + rr * std::sin(a)));
            }
            // A star is not convex, so it needs fillPoly rather than the fillConvexPoly used for
            // the boxes and triangles.
            cv::fillPoly(pic, std::vector<std::vector<cv::Point>>{star}, colour, cv::LINE_AA);
            break;
        }
        case 4: {
            std::vector<cv::Point> line;
            cv::Point p = c;
            // A random walk of five points, moving up to 30 pixels along each axis at every step.
            for (int k = 0; k < 5; ++k) {
                line.push_back(p);
                p += cv::Point(rng.uniform(-30, 31), rng.uniform(-30, 31));
            }
            cv::polylines(pic, line, false, colour, rng.uniform(2, 5), cv::LINE_AA);
            break;
        }
        default:
            cv::ellipse(pic, c, cv::Size(r, std::max(3, r / 2)), rng.uniform(0.0, 180.0), 0, 360, colour, cv::FILLED, cv::LINE_AA);
            break;
        }
    }
    // The figure: a ring-show performer (Morvena) or a character (Lunaro).
    const cv::Point fig(panel.width / 2 + rng.uniform(-60, 61), panel.height / 2 + rng.uniform(-20, 21));
    const cv::Scalar body = hsv(rng.uniform(0.0, 180.0), 200, 90);
    if (lunaro) {
        cv::circle(pic, fig, 46, body, cv::FILLED, cv::LINE_AA);
        cv::circle(pic, fig + cv::Point(-16, -10), 10, cv::Scalar(255, 255, 255), cv::FILLED, cv::LINE_AA);
        cv::circle(pic, fig + cv::Point(16, -10), 10, cv::Scalar(255, 255, 255), cv::FILLED, cv::LINE_AA);
        cv::circle(pic, fig + cv::Point(-16, -8), 4, cv::Scalar(0, 0, 0), cv::FILLED, cv::LINE_AA);
        cv::circle(pic, fig + cv::Point(16, -8), 4, cv::Scalar(0, 0, 0), cv::FILLED, cv::LINE_AA);
        // Image y points down, so the arc from 0 to 180 degrees is the lower half, a smile.
        cv::ellipse(pic, fig + cv::Point(0, 14), cv::Size(20, 10), 0, 0, 180, cv::Scalar(255, 255, 255), 3, cv::LINE_AA);
    } else {
        cv::circle(pic, fig + cv::Point(0, -50), 16, body, cv::FILLED, cv::LINE_AA);
        cv::line(pic, fig + cv::Point(0, -34), fig + cv::Point(0, 20), body, 8, cv::LINE_AA);
        cv::line(pic, fig + cv::Point(0, 20), fig + cv::Point(rng.uniform(-40, -10), 70), body, 7, cv::LINE_AA);
        cv::line(pic, fig + cv::Point(0, 20), fig + cv::Point(rng.uniform(10, 40), 70), body, 7, cv::LINE_AA);
        cv::line(pic, fig + cv::Point(0, -20), fig + cv::Point(rng.uniform(-60, -20), rng.uniform(-60, 0)), body, 6, cv::LINE_AA);
        cv::line(pic, fig + cv::Point(0, -20), fig + cv::Point(rng.uniform(20, 60), rng.uniform(-60, 0)), body, 6, cv::LINE_AA);
    }
    // The frame comes after the picture, because shapes reaching the panel's edge would otherwise
    // paint over it.
    cv::rectangle(img, panel, ink, 3);

    // Performer or wine line, the label's full name, a vintage and a code.
    centredText(img, labelPerformer(name), 392, cv::FONT_HERSHEY_DUPLEX, 1.5, 3, ink, 300);
    centredText(img, name, 420, cv::FONT_HERSHEY_SIMPLEX, 0.6, 1, ink, 300);
    const std::string vintage = (name.find("_F_") != std::string::npos ? "FRIZZANTE  " : "RESERVA  ") +
                                std::to_string(2015 + rng.uniform(0, 10));
    centredText(img, vintage, 444, cv::FONT_HERSHEY_PLAIN, 1.3, 1, ink, 300);
    int x = 110;
    // Bars and gaps are each 1 to 4 pixels wide, so the code differs with the generator's state.
    // Rectangle corners are inclusive, hence the - 1.
    while (x < 290) {
        const int w = rng.uniform(1, 5);
        cv::rectangle(img, {x, 452}, {x + w - 1, 470}, ink, cv::FILLED);
        x += w + rng.uniform(1, 5);
    }

    // INTER_AREA averages the pixels it merges, which keeps the fine hatching from turning into
    // moiré when the label is made smaller.
    if (size != design) cv::resize(img, img, size, 0, 0, cv::INTER_AREA);
    return img;
}

}  // namespace vision
