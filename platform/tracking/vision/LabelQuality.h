// What makes one label of a LabelDatabase easy or hard for the recogniser:
// its features and how they spread, the smallest width at which it is
// acquired (measured with the recogniser), repeated or symmetric texture,
// local contrast, and the label of the database it looks most like, by the
// recogniser's own appearance check. Measures only; LabelScore turns them
// into points. Called by `quelvaro label-check`.
#pragma once

#include "platform/tracking/vision/LabelAcquisition.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace vision {

struct LabelQualityOptions {
    AcquisitionOptions acquisition;
    RecognizerOptions recognizer;
    int lookAlikeBits = 40;        // descriptors this close (of 256 bits) look alike to the matcher
    int gridColumns = 8;           // the label is cut into cells to tell how the features spread
    int featuresPerCell = 3;       // a cell with this many keypoints carries features
    double closeFeatureShare = 0.5;  // this share of look-alike features, and an appearance the
                                     // recogniser accepts: the two labels cannot be told apart
};

// How the matcher sees one keypoint of the label.
enum class FeatureKind {
    Distinct,   // nothing else in the database looks like it: it can match
    Repeated,   // a look-alike elsewhere on the same label
    Shared,     // a look-alike on another label (a shared range name, frame, ornament)
};

struct LabelQuality {
    std::string name;
    cv::Size size;                       // reference image, pixels
    double widthMetres = 0.08;           // printed width

    // Features.
    int keypoints = 0;
    double spread = 0;                   // share of the label's cells that carry features
    std::vector<FeatureKind> featureKinds;  // one per keypoint of the reference
    double repeated = 0;                 // share of keypoints with a look-alike elsewhere on the label
    double shared = 0;                   // share with a look-alike on another label

    // Acquisition, in a frame of acquisitionFrame pixels.
    Acquisition acquisition;
    cv::Size acquisitionFrame;
    double acquisitionDistanceMetres = 0;  // camera distance at the smallest width (0: never acquired)

    // Texture: correlation of the label with itself turned half a turn (and a
    // quarter turn when it is about square); 1 = looks the same upside down.
    double symmetry = 0;
    int symmetryDegrees = 180;

    // Local contrast: grey levels between ink and paper at the label's edges.
    double contrast = 0;

    // The most similar other label: the recogniser's weighted appearance
    // score of either label seen as the other (the larger of the two). When
    // some label cannot be told from this one, that label.
    std::string nearest;                 // "" when the database holds no other label
    double appearance = 0;
    double sharedWithNearest = 0;        // share of the keypoints with a look-alike on `nearest`
    bool tooClose = false;               // the recogniser cannot tell the two apart

    // For a label new to the database (measureImpact): the smallest width at
    // which `nearest` is acquired without and with this label (0: not at
    // all; -1: not measured).
    int nearestWidthWithout = -1, nearestWidthWith = -1;
    double acceptsFrom = 0.78;           // the recogniser's appearance threshold
    cv::Mat indistinct;                  // CV_32F, reference size, 1 where the label looks like `nearest`
};

// Measures label `index` of `database` against the rest of the database.
LabelQuality assessLabel(const LabelDatabase& database, std::size_t index, const LabelQualityOptions& options = {});

// For a label about to be added: how much `nearest` suffers from it, with
// `without` the database before and `with` the one `q` was measured on. A
// neighbour that is no longer acquired at all makes the two too close.
void measureImpact(const LabelDatabase& without, const LabelDatabase& with, LabelQuality& q,
                   const LabelQualityOptions& options = {});

// Local contrast of an image (8-bit, any channels): the upper quartile, over
// the pixels that are not flat, of the grey range in a 5x5 neighbourhood;
// 0 when under 1 % of the pixels are not flat. For images the database
// refuses as well as for its labels.
double localContrast(const cv::Mat& image);

}  // namespace vision
