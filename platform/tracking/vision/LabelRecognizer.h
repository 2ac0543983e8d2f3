// Recognises and tracks the labels of a LabelDatabase in a stream of camera
// frames: ORB detection against the whole database, drift-free optical-flow
// tracking anchored to the reference image, the five tracking statuses, a
// One-Euro corner filter and the pose of each label. One instance per camera
// stream; the tracking-engine wrapper and the `track` command call process()
// once per frame.
#pragma once

#include "platform/tracking/vision/CylinderModel.h"
#include "platform/tracking/vision/IdentityCheck.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelMatcher.h"
#include "platform/tracking/vision/OneEuroFilter.h"
#include "platform/tracking/vision/Types.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <array>
#include <vector>

namespace vision {

struct RecognizerOptions {
    // Detection.
    int frameFeatures = 1500;        // ORB keypoints per frame
    int detectionMaxSide = 640;      // larger frames are scaled down for detection
    MatcherOptions matching;         // descriptor matching: short list of labels, distances, ratio
    int minMatches = 12;             // matches a label needs before a homography is tried
    int minInliers = 15;             // RANSAC inliers a detection needs
    // The same for a label on a bottle: its pose has 6 degrees of freedom
    // where a homography has 8, so fewer inliers tell as much; and a label
    // round a bottle shows less of itself.
    int minInliersOnBottle = 11;
    double ambiguityRatio = 1.8;     // best label must have this many times the inliers of a rival on the same region
    double minAppearance = 0.72;     // cell-by-cell correlation of the frame, mapped back onto the label at low resolution, with the reference
    // Tracking.
    bool tracking = true;            // false: detect on every frame, no tracking
    int detectionInterval = 30;      // frames between detector runs while every found label is tracked
    int searchInterval = 2;          // frames between detector runs while no label is found...
    int promisingInliers = 8;        // ...unless its last run had a label with this many RANSAC inliers, but fewer than minInliers
    int goodTrackInliers = 20;       // fewer: the track is limited
    double goodTrackFraction = 0.3;  // of the track points inside the frame; less: limited
    double minTrackFraction = 0.12;  // less: no measurement
    int minTrackInliers = 12;        // fewer: no measurement (extended tracking)
    double exposureFraction = 0.5;   // exposure time / frame interval, for the motion blur of the reference
    double extendedSeconds = 1.0;    // how long a pose is extrapolated after the label is lost
    double fps = 30.0;               // frame rate assumed when process() is given no timestamp
    IdentityCheckOptions identity;   // while tracking: is it still the same label?
    // Corner filter.
    bool filterCorners = true;
    double filterMinCutoffHz = 2.0;
    double filterBeta = 0.15;
    double filterDerivativeCutoffHz = 4.0;
};

// The smallest frame the recogniser looks into: its pyramids and feature
// windows need this much. A smaller frame finds nothing.
inline constexpr int kMinFrameSide = 32;
// Empty text for a frame size the recogniser can use, else why not, for
// the sources to refuse such a video at its start.
std::string frameSizeProblem(cv::Size size);

class LabelRecognizer {
public:
    // The database must outlive the recogniser.
    LabelRecognizer(const LabelDatabase& database, CameraIntrinsics intrinsics, RecognizerOptions options = {});

    // Processes one frame (8-bit BGR, BGRA or grey). `timestampSeconds` < 0:
    // frames are taken to be 1/fps apart. The returned reference stays valid
    // until the next call.
    const FrameResult& process(const cv::Mat& frame, double timestampSeconds = -1.0);

    // Forgets every track: all labels back to NoPose; the changes are
    // reported with the next frame's result.
    void reset();

    const FrameResult& lastResult() const { return result_; }
    TrackingStatus status(int labelIndex) const { return tracks_[static_cast<std::size_t>(labelIndex)].status; }
    const LabelDatabase& database() const { return db_; }
    const CameraIntrinsics& intrinsics() const { return intrinsics_; }
    void setIntrinsics(const CameraIntrinsics& intrinsics) { intrinsics_ = intrinsics; }

private:
    struct Track {
        TrackingStatus status = TrackingStatus::NoPose;
        bool measured = false;         // a measurement this frame
        bool good = false;             // that measurement is a healthy track
        cv::Matx33d h = cv::Matx33d::eye();     // last measured or extrapolated homography
        cv::Matx33d hPrev = cv::Matx33d::eye(); // the one before (for the motion prediction)
        bool hasPrev = false;
        bool hasMeasurePrev = false;   // h comes from a measurement on the previous frame
        double lastMeasureTime = 0;
        Quad velocity{};               // corner velocity, pixels per frame (extrapolation)
        Quad rawCorners{};
        Quad filteredCorners{};
        std::array<OneEuroFilter, 8> filters;
        int inliers = 0;
        bool swapped = false;          // another label took its place this frame: lost at once, not extrapolated
        bool doubtful = false;         // its look is below minAppearance: searched for like a weak track
        // A label on a bottle is placed by its pose on the glass; h is then
        // the homography closest to it.
        CylinderPose pose, posePrev;
    };
    struct Detection {
        int label = -1;
        cv::Matx33d h;
        int inliers = 0;
        Quad quad{};
        CylinderPose pose;  // a label on a bottle
    };

    void track(int labelIndex, Track& t, double dt);
    // Follows `prevPts` from the last frame into this one by optical flow,
    // starting from `nextPts`; the reference points of those found and where
    // they are now go to `refFound` and `found`.
    void followFlow(const std::vector<cv::Point2f>& refPts, const std::vector<cv::Point2f>& prevPts,
                    std::vector<cv::Point2f>& nextPts, std::vector<cv::Point2f>& refFound, std::vector<cv::Point2f>& found);
    int refine(int labelIndex, const cv::Matx33d& guess, cv::Matx33d& out, int* expected, cv::Point2f motion = {0, 0});
    // The steps of refine: the reference drawn into the frame's window, smeared
    // with the label's motion, and the track points followed out of it.
    void warpReference(const std::vector<cv::Mat>& pyramid, const ReferenceLabel& ref, const cv::Matx33d& guess, const Quad& quad,
                       const cv::Rect& roi);
    void smearAlong(cv::Point2f motion);
    int followTrackPoints(const ReferenceLabel& ref, const cv::Matx33d& guess, const cv::Rect& roi, cv::Matx33d& out,
                          int* expected);
    void detect(std::vector<Detection>& out);
    double appearance(int labelIndex, const cv::Matx33d& h);
    // `onBottle`: the label's pose on its bottle, when it has one this frame.
    void sampleForIdentity(int labelIndex, const cv::Matx33d& h, const CylinderPose* onBottle, double widthInFrame);
    bool checkIdentity(int labelIndex, Track& t);
    void tookDetection(const Detection& found);
    // Tracked well and looking like itself: neither searched for nor its area.
    static bool settled(const Track& t) { return t.measured && t.good && !t.doubtful; }
    double appearanceOfSample(int labelIndex, std::size_t sampleLevel);
    void blendIntoFrame(const cv::Rect& roi);
    // Labels on bottles (LabelRecognizerOnBottle.cpp): the same steps, with
    // the label's pose on its cylinder in place of a homography.
    bool onBottle(int labelIndex) const { return cylinders_[static_cast<std::size_t>(labelIndex)].valid(); }
    void trackOnBottle(int labelIndex, Track& t);
    // `roughGuess`: the guess comes from a detection and may be some pixels off.
    int refineOnBottle(int labelIndex, const CylinderPose& guess, CylinderPose& out, int* expected, cv::Point2f motion = {0, 0},
                       bool roughGuess = false);
    bool confirmOnBottle(const Detection& d, Track& t);
    double appearanceOnBottle(int labelIndex, const CylinderPose& pose);
    bool saneQuad(const Quad& quad, const ReferenceLabel& ref, cv::Size frame) const;
    void finishLabel(int labelIndex, Track& t, double now, double dt);

    // The pyramid of label `labelIndex`'s reference, made from the database
    // when this frame first needs it; null when the reference cannot be read.
    const std::vector<cv::Mat>* referencePyramid(int labelIndex);
    // Drops the pyramids of lost labels but the few needed last.
    void dropUnusedPyramids();

    const LabelDatabase& db_;
    std::vector<CylinderModel> cylinders_;  // per label; not valid() for flat labels
    CameraIntrinsics intrinsics_;
    RecognizerOptions options_;
    cv::Ptr<cv::ORB> orb_;
    std::vector<Track> tracks_;
    // Per label: its reference's pyramid while it is tracked (and for the
    // few lost labels needed last), else empty, and the frame that last
    // needed it.
    std::vector<std::vector<cv::Mat>> referencePyramids_;
    std::vector<long> pyramidNeeded_;
    IdentityCheck identity_;
    FrameResult result_;
    std::vector<StatusChange> pendingChanges_;
    long frameIndex_ = 0;
    double lastTime_ = 0;
    long framesSinceDetection_ = 0;
    bool promising_ = false;           // the last detector run saw a label coming into view
    cv::Size frameSize_;

    // Per-frame buffers, reused.
    cv::Mat grey_, detectGrey_, detectMask_;
    std::vector<cv::Mat> pyramid_, prevPyramid_;
    std::vector<cv::KeyPoint> keypoints_;
    cv::Mat descriptors_;
    LabelMatcher matcher_;
    std::vector<LabelMatcher::Match> matches_;
    std::vector<bool> excludeLabels_;
    std::vector<int> includeLabels_;
    cv::Mat warped_, roiMask_, blended_, appearanceWarp_, appearanceMask_, ones_, mapX_, mapY_, identityOnes_;
    std::vector<cv::Point2f> lastPts_, predictedPts_;
    std::vector<uchar> lastVisible_, predictedVisible_;
};

}  // namespace vision
