/*
 * Each part function converts measures from LabelQuality into points through ramp() and points()
 * and writes its own explanation. Those that can find a serious problem also append to a shared
 * warnings list and lower a shared cap, both passed by reference. scoreLabel() starts the cap at
 * 100, runs the parts in display order and hands everything to total(), which adds the points and
 * applies the cap. scoreRefusedLabel() builds the same five parts by hand, measures contrast alone
 * and forces the score to 0.
 */
#include "platform/tracking/vision/LabelScore.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vision {

namespace {

// Points for the parts; they add up to 100.
constexpr int featurePoints = 25, acquisitionPoints = 25, texturePoints = 15, contrastPoints = 15, neighbourPoints = 20;

// Where each measure earns nothing and where it earns everything, from what
// the recogniser needs: the shipped labels have about 900 features over half
// their area, are acquired from 74-87 px wide and have edges of 90-190 grey
// levels.
constexpr double fewFeatures = 80, enoughFeatures = 600;         // the database refuses fewer than 80
constexpr double narrowSpread = 0.15, wideSpread = 0.5;
constexpr double smallWidth = 80, largeWidth = 240;              // pixels in a 640-wide view
constexpr double lowRepeat = 0.05, highRepeat = 0.4;
constexpr double lowSymmetry = 0.7, highSymmetry = 0.9;
// Grey levels. The detector's corner test needs 12 in the frame, and a
// print seen in dim light keeps perhaps 40 % of the design's contrast.
constexpr double faint = 32, clear = 80;
constexpr double appearanceMargin = 0.15;                        // below the check's threshold by this much: told apart by look
constexpr double fewShared = 0.2;                                // of the features alike: told apart by features

// Caps: a label with one of these problems scores at most this, so that the
// default --min-score of 50 fails it.
constexpr int capNeverAcquired = 20, capTooClose = 30, capRepetitive = 35, capFaint = 40, capOnlyLarge = 45;
constexpr double onlyLargeShare = 0.3;                           // acquired only from this share of the view's width

// Linear share of the way from zeroAt to fullAt, held within 0 and 1. For example 340 features
// between 80 and 600 give 260/520 = 0.5. The two ends must differ, or the division is by zero.
// Measures where more is worse use 1.0 - ramp(...).
double ramp(double value, double zeroAt, double fullAt) {
    return std::clamp((value - zeroAt) / (fullAt - zeroAt), 0.0, 1.0);
}

int points(double share, int of) { return static_cast<int>(std::lround(share * of)); }

// Text beyond 511 characters is cut, so a very long label name shortens the message instead of
// overrunning the buffer. The arguments are variadic: strings must be passed as c_str() and each
// type must match its pattern.
std::string format(const char* pattern, ...) {
    char buf[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buf, sizeof buf, pattern, args);
    va_end(args);
    return buf;
}

int percent(double share) { return static_cast<int>(std::lround(100 * share)); }

// Spread weighs more than number: 600 features on 15 % of the label earn 0.4 * 1 + 0.6 * 0 = 0.4,
// which is 10 of 25. This part takes neither the warnings nor the cap, so a low result here costs
// its own points and nothing else.
ScorePart features(const LabelQuality& q) {
    ScorePart p{"features", 0, featurePoints, ""};
    p.points = points(0.4 * ramp(q.keypoints, fewFeatures, enoughFeatures) + 0.6 * ramp(q.spread, narrowSpread, wideSpread), p.of);
    p.explanation = format("%d features, on %d%% of the label", q.keypoints, percent(q.spread));
    // One hint at most, the shortage of features first. These limits are separate from the ramps:
    // a label with 250 features gets the hint and still earns part of the points.
    if (q.keypoints < 300) p.explanation += ": few, add printed detail (a picture, lettering, texture)";
    else if (q.spread < 0.3) p.explanation += ": they bunch together, large plain areas carry none";
    return p;
}

// A smallestWidth of 0 stands for never acquired; the points then stay 0 and the lowest of the
// caps applies.
ScorePart acquisition(const LabelQuality& q, std::vector<std::string>& warnings, int& cap) {
    ScorePart p{"acquisition", 0, acquisitionPoints, ""};
    const Acquisition& a = q.acquisition;
    const std::string view = format("%dx%d view", q.acquisitionFrame.width, q.acquisitionFrame.height);
    // The first step is taken as the widest, so the steps must run from wide to narrow. With no
    // steps the message says 0 px.
    const int largest = a.steps.empty() ? 0 : a.steps.front().width;
    if (a.smallestWidth == 0) {
        p.explanation = format("not acquired at any width from %d px down in a %s", largest, view.c_str());
        warnings.push_back(format("never acquired: the recogniser does not find it at any size (score held at %d)", capNeverAcquired));
        cap = std::min(cap, capNeverAcquired);
    } else {
        const double w = a.smallestWidth;
        // Logarithmic, so equal ratios of width earn equal points. From 240 px the share is 0 and
        // from 80 px it is 1; from 120 px it is log 2 / log 3 = 0.63, or 16 of 25. Widths above
        // 240 give a negative logarithm, which ramp() holds at 0.
        p.points = points(ramp(std::log(largeWidth / w), 0.0, std::log(largeWidth / smallWidth)), p.of);
        const int cm = static_cast<int>(std::lround(100 * q.acquisitionDistanceMetres));
        const int printed = static_cast<int>(std::lround(100 * q.widthMetres));
        p.explanation = format("acquired from %d px wide in a %s, ", a.smallestWidth, view.c_str()) +
                        (a.failedWidth ? format("lost at %d px", a.failedWidth) : std::string("down to the smallest step")) +
                        format(": up to about %d cm away for a label %d cm wide", cm, printed);
        // In a 640-wide view the limit is 192 px: a label acquired from 200 px is capped at 45
        // however well the other parts do.
        if (w > onlyLargeShare * q.acquisitionFrame.width) {
            warnings.push_back(format("acquired only from %d px wide: the camera must come within %d cm (score held at %d)",
                                      a.smallestWidth, cm, capOnlyLarge));
            cap = std::min(cap, capOnlyLarge);
        }
    }
    // A mistaken identity changes the text but neither the points nor the cap here; neighbour()
    // deals with labels that are too close. The loop stops at the first matching step, so one
    // width is named even when several steps were mistaken.
    if (!a.seenAs.empty()) {
        for (const auto& step : a.steps)
            if (step.seenAs == a.seenAs) {
                p.explanation += format("; taken for %s at %d px", a.seenAs.c_str(), step.width);
                break;
            }
    }
    return p;
}

ScorePart texture(const LabelQuality& q, std::vector<std::string>& warnings, int& cap) {
    ScorePart p{"texture", 0, texturePoints, ""};
    // The worse of the two measures decides, so a good one cannot make up for a bad one. With 5 %
    // repeated and a symmetry of 0.85 the shares are 1 and 0.25, which gives 3.75, rounded to 4 of
    // 15.
    p.points = points(std::min(1.0 - ramp(q.repeated, lowRepeat, highRepeat), 1.0 - ramp(q.symmetry, lowSymmetry, highSymmetry)), p.of);
    const std::string repeats = format("%d%% of the features repeat elsewhere on the label", percent(q.repeated));
    const std::string turned = format("turned %d degrees it correlates %.2f with itself", q.symmetryDegrees, q.symmetry);
    // From these thresholds on the ramp has reached its end and the part earns 0. When both
    // problems are present, repetition alone is explained and warned about.
    if (q.repeated >= highRepeat) {
        p.explanation = repeats + ": a repeating pattern, the matcher cannot tell its parts apart";
        warnings.push_back(format("repetitive texture: %d%% of its features repeat (score held at %d)", percent(q.repeated), capRepetitive));
    } else if (q.symmetry >= highSymmetry) {
        p.explanation = format("looks the same turned %d degrees (%.2f): it can be found the wrong way up", q.symmetryDegrees, q.symmetry);
        warnings.push_back(format("symmetric: it looks the same turned %d degrees (score held at %d)", q.symmetryDegrees, capRepetitive));
    } else {
        p.explanation = repeats + "; " + turned;
    }
    // One test for both problems, because they share a cap.
    if (q.repeated >= highRepeat || q.symmetry >= highSymmetry) cap = std::min(cap, capRepetitive);
    return p;
}

// Takes the bare value instead of a LabelQuality, because scoreRefusedLabel() has no other measure
// to give. A contrast of 44 earns (44 - 32) / 48 = 0.25, which is 4 of 15 after rounding.
ScorePart contrast(double value, std::vector<std::string>& warnings, int& cap) {
    ScorePart p{"contrast", points(ramp(value, faint, clear), contrastPoints), contrastPoints, ""};
    // Rounded for the text only; the comparisons use the exact value. A contrast of 31.6 is
    // therefore reported as 32 levels and still counts as faint.
    const int levels = static_cast<int>(std::lround(value));
    if (value < faint) {
        p.explanation = format("faint: its edges step only %d grey levels, which dim light or blur wipe out", levels);
        warnings.push_back(format("low contrast: edges of %d grey levels (score held at %d)", levels, capFaint));
        cap = std::min(cap, capFaint);
    } else if (value < clear) {
        p.explanation = format("its edges step %d grey levels: low, darker ink or lighter paper would help", levels);
    } else {
        p.explanation = format("its edges step %d grey levels from ink to paper", levels);
    }
    return p;
}

// Starts from full points, which a label keeps when there is no other label to confuse it with.
ScorePart neighbour(const LabelQuality& q, std::vector<std::string>& warnings, int& cap) {
    ScorePart p{"neighbour", neighbourPoints, neighbourPoints, ""};
    if (q.nearest.empty()) {
        p.explanation = "no other label in the database to compare with";
        return p;
    }
    const std::string numbers = format("appearance %.2f (the check accepts from %.2f), %d%% of its features look alike", q.appearance,
                                       q.acceptsFrom, percent(q.sharedWithNearest));
    std::string impact;
    // A width of 0 means not acquired. The impact is blamed on this label only if the neighbour
    // was acquired without it; a neighbour that fails both ways adds no text.
    if (q.nearestWidthWith == 0 && q.nearestWidthWithout > 0)
        impact = format("; with it in the database %s is no longer acquired", q.nearest.c_str());
    else if (q.nearestWidthWith > 0 && q.nearestWidthWithout > 0 && q.nearestWidthWith > q.nearestWidthWithout)
        impact = format("; with it in the database %s is acquired only from %d px (%d px without it)", q.nearest.c_str(),
                        q.nearestWidthWith, q.nearestWidthWithout);
    // This verdict overrides the two ramps below: the part earns 0, and the early return leaves
    // out the milder warning about the neighbour's width.
    if (q.tooClose) {
        p.points = 0;
        p.explanation = format("too close to %s to be told apart: ", q.nearest.c_str()) + numbers + impact;
        if (q.acquisition.seenAs == q.nearest) p.explanation += format("; the recogniser took it for %s", q.nearest.c_str());
        warnings.push_back(format("too close to %s: the recogniser cannot tell the two apart (score held at %d)", q.nearest.c_str(),
                                  capTooClose));
        cap = std::min(cap, capTooClose);
        return p;
    }
    // One clear difference is enough, so the better share counts. Take a threshold of 0.60, an
    // appearance of 0.54 and 26 % shared features: look gives 0.06 / 0.15 = 0.4, features give 1 -
    // 0.06 / 0.3 = 0.8, and the part earns 16 of 20.
    const double byLook = ramp(q.acceptsFrom - q.appearance, 0.0, appearanceMargin);
    const double byFeatures = 1.0 - ramp(q.sharedWithNearest, fewShared, 0.5);
    p.points = points(std::max(byLook, byFeatures), p.of);
    p.explanation = format("nearest %s: ", q.nearest.c_str()) + numbers +
                    (byLook >= byFeatures ? ": told apart by its look" : ": told apart by its features") + impact;
    // Warns without lowering the cap. A neighbour that is no longer acquired has no width to print
    // here, so it appears in the explanation alone.
    if (!impact.empty() && q.nearestWidthWith > 0)
        warnings.push_back(format("makes %s harder to acquire: from %d px instead of %d px", q.nearest.c_str(), q.nearestWidthWith,
                                  q.nearestWidthWithout));
    return p;
}

// The parts keep the points they earned, so their sum can exceed the score: parts adding up to 78
// under a cap of 35 give a score of 35.
LabelScore total(std::vector<ScorePart> parts, std::vector<std::string> warnings, int cap) {
    LabelScore s;
    for (const auto& p : parts) s.score += p.points;
    s.score = std::clamp(std::min(s.score, cap), 0, 100);
    s.parts = std::move(parts);
    s.warnings = std::move(warnings);
    return s;
}

}  // namespace

// Each part lowers the cap with std::min, so the strictest problem wins whatever the order. The
// cap must be read after the last part has run. The order of the calls sets the order of parts and
// warnings in the report.
LabelScore scoreLabel(const LabelQuality& q) {
    std::vector<std::string> warnings;
    int cap = 100;
    std::vector<ScorePart> parts;
    parts.push_back(features(q));
    parts.push_back(acquisition(q, warnings, cap));
    parts.push_back(texture(q, warnings, cap));
    parts.push_back(contrast(q.contrast, warnings, cap));
    parts.push_back(neighbour(q, warnings, cap));
    return total(std::move(parts), std::move(warnings), cap);
}

LabelScore scoreRefusedLabel(const std::string& reason, double contrastValue) {
    std::vector<std::string> warnings{"not loaded by the recogniser: " + reason + " (score 0)"};
    int cap = 0;
    std::vector<ScorePart> parts;
    parts.push_back({"features", 0, featurePoints, reason});
    parts.push_back({"acquisition", 0, acquisitionPoints, "not measured: the recogniser does not load the image"});
    parts.push_back({"texture", 0, texturePoints, "not measured: the recogniser does not load the image"});
    // The contrast warning speaks of a score held at 40, which would contradict the 0 given here,
    // so it is collected and dropped. The contrast part keeps its points and explanation for the
    // designer.
    std::vector<std::string> ignored;
    parts.push_back(contrast(contrastValue, ignored, cap));
    parts.push_back({"neighbour", 0, neighbourPoints, "not measured: the recogniser does not load the image"});
    return total(std::move(parts), std::move(warnings), 0);
}

}  // namespace vision
