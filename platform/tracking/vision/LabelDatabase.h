// The set of reference labels the recogniser knows: for each label its grey
// image pyramid, ORB keypoints and descriptors, and points to track, plus the
// indexes the matcher uses: a vocabulary tree over the descriptors of the
// whole database and small hash tables per label. Built once by the caller
// (folder of images, or images added one by one) and shared read-only by
// LabelRecognizer.
#pragma once

#include "platform/tracking/vision/LabelHashTables.h"
#include "platform/tracking/vision/Types.h"
#include "platform/tracking/vision/VocabularyTree.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vision {

struct LabelDatabaseOptions {
    double defaultWidthMetres = 0.08;  // printed width when labels.json does not give one
    int maxReferenceSide = 640;        // larger reference images are scaled down to this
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

struct ReferenceLabel {
    std::string name;
    std::string path;                  // file it came from ("" when added from memory)
    double widthMetres = 0.08;
    double diameterMetres = 0;         // of the bottle the label is wrapped round; 0: a flat label
    bool onBottle() const { return diameterMetres > 0; }
    cv::Size size;                     // of the (possibly scaled) reference image
    double sourceScale = 1.0;          // reference pixels per source-image pixel
    std::vector<cv::Mat> pyramid;      // grey, level 0 = reference size, each level half the last
    std::vector<cv::Point2f> keypoints; // where each descriptor was taken, reference pixels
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
    // database keeps each label's own and the vocabulary tree's copy only),
    // how many rows that is, and which label/keypoint each row is.
    cv::Mat allDescriptors() const;
    std::size_t descriptorCount() const { return rowLabel_.size(); }
    int rowLabel(int row) const { return rowLabel_[static_cast<std::size_t>(row)]; }
    int rowKeypoint(int row) const { return rowKeypoint_[static_cast<std::size_t>(row)]; }

    // Builds the matcher's indexes and the distinctiveness maps now rather
    // than on first use. loadFolder() does it; after addLabel() call it
    // before the database is shared by recognisers on several threads.
    void prepare() const;

    // The vocabulary tree over allDescriptors() and the hash tables of each
    // label's descriptors, shared by every recogniser on this database.
    const VocabularyTree& tree() const;
    const LabelHashTables& hashTables() const;

    // The pyramid level of label `i` used to check appearance (about 50 to
    // 100 pixels across), and a weight per pixel of that level: how much the
    // label differs there from the most similar other label (its layout
    // shared with other labels weighs little, its own picture and name much).
    int appearanceLevel(std::size_t i) const;
    const cv::Mat& distinctiveness(std::size_t i) const;

    // How much `sample` looks like label `i`: its reference at
    // appearanceLevel(i) is cut into cells of 8x8 pixels, each cell compared
    // by normalised cross-correlation, and the cells averaged, each weighted
    // by its mean distinctiveness(i). Cell by cell, so that labels sharing a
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
    std::vector<int> rowLabel_, rowKeypoint_;
    mutable VocabularyTree tree_;
    mutable LabelHashTables hashTables_;
    mutable std::vector<cv::Mat> distinct_;
    mutable bool distinctBuilt_ = false;
    mutable bool indexBuilt_ = false;
    bool fromSavedDatabase_ = false;
    std::string savedDatabaseNote_;
};

}  // namespace vision
