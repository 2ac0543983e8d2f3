// The set of reference labels the recogniser knows: for each label its ORB
// keypoints and descriptors, points to track, its full-size grey reference,
// compressed (in memory, or read back from the saved database when a
// recogniser needs it) and a small grey thumbnail of it for the appearance
// check (made on first need, then kept),
// plus the indexes the matcher uses: a vocabulary tree over the descriptors
// of the whole database and small hash tables per label. Built once by the
// caller (folder of images, or images added one by one) and shared
// read-only by LabelRecognizer.
#pragma once

#include "platform/tracking/vision/LabelHashTables.h"
#include "platform/tracking/vision/Types.h"
#include "platform/tracking/vision/VocabularyTree.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vision {

struct LabelDatabaseOptions {
    double defaultWidthMetres = 0.08;  // printed width when labels.json does not give one
    int maxReferenceSide = 640;        // larger reference images are scaled down to this (at most 4094)
    int featuresPerLabel = 1000;       // ORB keypoints per reference image, over three octaves
    int minKeypoints = 80;             // fewer than this: the image is too poor to track
    int trackPoints = 110;             // points per label followed between frames
    int threads = 0;                   // images loadFolder() reads and analyses at once; 0: one per core it may use
    // Where loadFolder() keeps the saved database of each folder it reads
    // ("": nowhere), so that the next start reads one file instead of every
    // image. A saved database made from other images or options, of another
    // format, or damaged is rebuilt, never used.
    std::string savedDatabaseFolder;
};

struct SavedReferences;

// A keypoint's place on its reference in sixteenths of a pixel, two bytes a
// coordinate (from -1 to 4094 pixels: references are far smaller), where a
// cv::Point2f takes four.
class PackedPoint {
public:
    PackedPoint() = default;
    PackedPoint(cv::Point2f p) : x_(pack(p.x)), y_(pack(p.y)) {}  // NOLINT: converts like the point it stands for
    cv::Point2f point() const { return {unpack(x_), unpack(y_)}; }
    operator cv::Point2f() const { return point(); }  // NOLINT
    bool operator==(const PackedPoint&) const = default;

private:
    static std::uint16_t pack(float v) {
        const float q = (v + 1.0f) * 16.0f + 0.5f;
        return static_cast<std::uint16_t>(q <= 0 ? 0.0f : q >= 65535.0f ? 65535.0f : q);
    }
    static float unpack(std::uint16_t q) { return q / 16.0f - 1.0f; }
    std::uint16_t x_ = 0, y_ = 0;
};

struct ReferenceLabel {
    std::string name;
    std::string path;                  // file it came from ("" when added from memory)
    double widthMetres = 0.08;
    double diameterMetres = 0;         // of the bottle the label is wrapped round; 0: a flat label
    bool onBottle() const { return diameterMetres > 0; }
    cv::Size size;                     // of the (possibly scaled) reference image
    double sourceScale = 1.0;          // reference pixels per source-image pixel
    // The reference's pyramid (grey, level 0 = reference size, each level
    // half the last) is not kept: LabelDatabase::pyramid() makes it when a
    // recogniser starts tracking the label. Kept: how many levels it has,
    // and the level the appearance check compares (about 50 to 100 pixels
    // across), whose image LabelDatabase::thumbnail() gives.
    int levels = 0;
    int thumbnailLevel = 0;
    // That level as extraction made it, which the database takes over when
    // the label is added (a label read from a saved database has none: its
    // database makes it from the reference on first need).
    cv::Mat extractedThumbnail;
    cv::Size levelSize(int level) const;
    // The reference image as a grey PNG, when the label holds it itself
    // (made from an image); empty when its database reads it from the saved
    // file instead.
    std::vector<std::uint8_t> referencePng;
    std::vector<PackedPoint> keypoints; // where each descriptor was taken, reference pixels
    cv::Mat descriptors;               // ORB, one row per keypoint
    std::vector<cv::Point2f> trackPoints;  // well-spread corners, reference pixels
    Quad corners() const;              // (0,0), (w,0), (w,h), (0,h)
};

class LabelDatabase {
public:
    explicit LabelDatabase(LabelDatabaseOptions options = {});

    // Loads every image file of `folder` (.png .jpg .jpeg .bmp .webp .tif
    // .tiff), one label per file, named by the file name without extension;
    // printed widths from `folder/labels.json` ({"NAME": {"width": 0.08}}) when
    // present, and the diameter of the bottle each label is wrapped round
    // ({"NAME": {"diameter": 0.074}}, or for every label whose name starts
    // with a prefix: {"Morvena_*": {"diameter": 0.074}}; a label's own entry
    // wins over its prefix, the longest prefix over shorter ones; none: a
    // flat label). Problems (missing folder, unreadable or poor image, label listed
    // in labels.json without an image, bad labels.json) are warnings and the
    // label is left out; never an exception. Images are analysed on
    // options.threads threads; with options.savedDatabaseFolder the result is
    // also saved there and read back by the next call while the images,
    // labels.json and options are unchanged (LabelDatabaseFile).
    static LabelDatabase loadFolder(const std::string& folder, LabelDatabaseOptions options = {});

    // The bottle diameter `folder/labels.json` gives a label named `name`
    // (its own entry, else its longest prefix entry), as loadFolder() reads
    // it; 0 (flat) when it gives none or the file cannot be read.
    static double bottleDiameterFor(const std::string& folder, const std::string& name);

    // Whether loadFolder() takes `path` for a label image, by its extension.
    static bool isImageFile(const std::string& path);

    // Adds one label from an image (any depth/channels OpenCV can convert to
    // 8-bit grey). Returns false and records a warning when the image is empty
    // or too poor to track, or the name is already taken.
    // `diameterMetres` > 0: the label is wrapped round a bottle that wide.
    bool addLabel(const std::string& name, const cv::Mat& image, double widthMetres,
                  const std::string& path = "", double diameterMetres = 0);

    std::size_t size() const { return labels_.size(); }
    bool empty() const { return labels_.empty(); }
    const ReferenceLabel& label(std::size_t index) const { return labels_[index]; }
    const std::vector<ReferenceLabel>& labels() const { return labels_; }
    int find(const std::string& name) const;  // index or -1

    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether loadFolder() read the labels from the saved database, and what
    // it did with it: "" (none asked for), "read from FILE", "written to FILE"
    // or "written to FILE: the one there was REASON" (made from other
    // images or options, damaged, ...).
    bool fromSavedDatabase() const { return fromSavedDatabase_; }
    const std::string& savedDatabaseNote() const { return savedDatabaseNote_; }
    const LabelDatabaseOptions& options() const { return options_; }

    // All descriptors of all labels, stacked (made afresh at each call: the
    // database holds each label's own only), how many rows that is, and
    // which label/keypoint each row is.
    cv::Mat allDescriptors() const;
    std::size_t descriptorCount() const { return labelStart_.back(); }
    int rowLabel(int row) const;
    int rowKeypoint(int row) const { return row - static_cast<int>(labelStart_[static_cast<std::size_t>(rowLabel(row))]); }

    // Builds the matcher's indexes and the distinctiveness maps now rather
    // than on first use. loadFolder() does it; after addLabel() call it
    // before the database is shared by recognisers on several threads.
    void prepare() const;

    // The vocabulary tree over allDescriptors() and the hash tables of each
    // label's descriptors, shared by every recogniser on this database.
    const VocabularyTree& tree() const;
    const LabelHashTables& hashTables() const;

    // The full-size grey reference of label `i` (empty when it cannot be
    // read back: its saved file damaged since it was loaded), and its
    // pyramid of label(i).levels levels (false when the reference cannot be
    // read). Decoded afresh at each call; safe from several threads.
    cv::Mat reference(std::size_t i) const;
    bool pyramid(std::size_t i, std::vector<cv::Mat>& out) const;

    // The pyramid level of label `i` used to check appearance (about 50 to
    // 100 pixels across), its image (grey, label(i).levelSize(level); made
    // from the reference on first need and kept, about 3 KB; all zeros, a
    // picture no sample resembles, when the reference cannot be read back;
    // safe from several threads), and a weight per appearance
    // cell of that level (8-bit, a value per 8x8 pixels, relative: 255 the
    // label's most distinctive cell): how much the label differs there from
    // the most similar other label (its layout shared with other labels
    // weighs little, its own picture and name much).
    int appearanceLevel(std::size_t i) const { return labels_[i].thumbnailLevel; }
    const cv::Mat& thumbnail(std::size_t i) const;
    const cv::Mat& distinctiveness(std::size_t i) const;

    // How much `sample` looks like label `i`: its reference at
    // appearanceLevel(i) is cut into cells of 8x8 pixels, each cell compared
    // by normalised cross-correlation, and the cells averaged, each weighted
    // by its distinctiveness(i). Cell by cell, so that labels sharing a
    // layout (light paper, dark panel, title) but not the picture or the
    // name score low: one correlation over the whole label is dominated by
    // the layout. Cells flat in the reference, or less than 80 % valid, are
    // left out. `sample` is 8-bit grey of that level's size; `valid` (8-bit,
    // same size, optional) marks the pixels to compare (above 250). 0 when
    // fewer than a quarter of the cells count. The recogniser's appearance
    // check; also used to tell how close two labels are.
    double appearanceScore(std::size_t i, const cv::Mat& sample, const cv::Mat& valid = cv::Mat()) const;

private:
    friend class LabelDatabaseFile;
    void warn(std::string text);
    void append(ReferenceLabel label);  // an extracted label, at the end
    void invalidateIndex();

    LabelDatabaseOptions options_;
    std::vector<ReferenceLabel> labels_;
    std::vector<std::string> warnings_;
    std::vector<std::uint32_t> labelStart_{0};  // first stacked row of each label, then the total
    mutable VocabularyTree tree_;
    mutable LabelHashTables hashTables_;
    // Each label's thumbnail, empty until made; guarded by thumbnailMutex_
    // (a copy of the database gets a mutex of its own).
    struct FreshMutex {
        std::mutex mutex;
        FreshMutex() = default;
        FreshMutex(const FreshMutex&) {}
        FreshMutex& operator=(const FreshMutex&) { return *this; }
    };
    mutable std::vector<cv::Mat> thumbnails_;
    mutable FreshMutex thumbnailMutex_;
    mutable std::vector<cv::Mat> distinct_;
    mutable bool distinctBuilt_ = false;
    mutable bool indexBuilt_ = false;
    bool fromSavedDatabase_ = false;
    std::string savedDatabaseNote_;
    // Where the saved file holds the references of labels without their own
    // copy (LabelDatabaseFile); shared by copies of the database.
    std::shared_ptr<const SavedReferences> savedReferences_;
};

}  // namespace vision
