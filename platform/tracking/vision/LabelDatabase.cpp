#include "platform/tracking/vision/LabelDatabase.h"

#include "platform/tracking/vision/AppearanceCells.h"
#include "platform/tracking/vision/ImageFile.h"

#include "engine/CheckedFile.h"
#include "platform/tracking/vision/BinaryStream.h"
#include "platform/tracking/vision/BottleViews.h"
#include "platform/tracking/vision/FreedMemoryReuse.h"
#include "platform/tracking/vision/GreyPng.h"
#include "platform/tracking/vision/LabelDatabaseFile.h"
#include "platform/tracking/vision/ParallelFor.h"
#include "platform/tracking/vision/ReferenceExtraction.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace vision {

namespace fs = std::filesystem;

namespace {

// The bytes of a file (none when it cannot be read, or is no ordinary
// file of at most 64 MB: a label image is far smaller).
void readWholeFile(const fs::path& path, std::vector<uchar>& out) {
    if (!engine::readCheckedFile(path, 64 * engine::kMegabyte, out).empty()) out.clear();
}

// Why a label beyond the database's capacity is left out.
std::string fullText() { return "the database holds at most " + std::to_string(VocabularyTree::kMaxLabels) + " labels; left out"; }

}  // namespace

std::string_view toString(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::NoPose: return "no-pose";
    case TrackingStatus::Limited: return "limited";
    case TrackingStatus::Detected: return "detected";
    case TrackingStatus::Tracked: return "tracked";
    case TrackingStatus::ExtendedTracked: return "extended-tracked";
    }
    // Reached only by a value outside the enumeration.
    return "no-pose";
}

// Limited does not count as found, although it is a status of its own beside NoPose.
bool isFound(TrackingStatus status) {
    return status == TrackingStatus::Detected || status == TrackingStatus::Tracked ||
           status == TrackingStatus::ExtendedTracked;
}

CameraIntrinsics CameraIntrinsics::fromFieldOfView(cv::Size frameSize, double horizontalFovDegrees) {
    CameraIntrinsics k;
    // Half the width over the tangent of half the angle: 640 pixels at 90 degrees give a focal
    // length of 320. The same value serves both axes, so the vertical angle follows from the
    // frame's height.
    const double f = 0.5 * frameSize.width / std::tan(0.5 * horizontalFovDegrees * CV_PI / 180.0);
    k.fx = k.fy = f;
    k.cx = 0.5 * frameSize.width;
    k.cy = 0.5 * frameSize.height;
    return k;
}

cv::Size ReferenceLabel::levelSize(int level) const {
    cv::Size s = size;
    for (int l = 0; l < level; ++l) s = {(s.width + 1) / 2, (s.height + 1) / 2};
    return s;
}

Quad ReferenceLabel::corners() const {
    const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    return {cv::Point2f{0, 0}, cv::Point2f{w, 0}, cv::Point2f{w, h}, cv::Point2f{0, h}};
}

LabelDatabase::LabelDatabase(LabelDatabaseOptions options) : options_(options) {}

void LabelDatabase::warn(std::string text) { warnings_.push_back(std::move(text)); }

// Only drops the flags; the old index data stays in place until the next request rebuilds it.
void LabelDatabase::invalidateIndex() {
    indexBuilt_ = false;
    distinctBuilt_ = false;
}

int LabelDatabase::find(const std::string& name) const {
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool LabelDatabase::addLabel(const std::string& name, const cv::Mat& image, double widthMetres,
                             const std::string& path, double diameterMetres) {
    if (find(name) >= 0) {
        warn(referenceName(name, path) + ": a label named '" + name + "' is already loaded; left out");
        return false;
    }
    if (labels_.size() >= VocabularyTree::kMaxLabels) {
        warn(referenceName(name, path) + ": " + fullText());
        return false;
    }
    ReferenceLabel label;
    std::string problem;
    cv::Mat grey;
    if (!extractReference(name, image, widthMetres, path, options_, label, problem, &grey)) {
        warn(problem);
        return false;
    }
    label.diameterMetres = diameterMetres > 0 ? diameterMetres : 0;
    if (label.onBottle()) addBottleViews(label, grey, options_);
    append(std::move(label));
    return true;
}

void LabelDatabase::append(ReferenceLabel label) {
    // Rows added one octave at a time leave room for more: only the rows are kept.
    if (label.descriptors.dataend != label.descriptors.datalimit) label.descriptors = label.descriptors.clone();
    label.keypoints.shrink_to_fit();
    labelStart_.push_back(labelStart_.back() + static_cast<std::uint32_t>(label.descriptors.rows));
    thumbnails_.push_back(std::move(label.extractedThumbnail));
    labels_.push_back(std::move(label));
    invalidateIndex();
}

int LabelDatabase::rowLabel(int row) const {
    return static_cast<int>(std::upper_bound(labelStart_.begin(), labelStart_.end(), static_cast<std::uint32_t>(row)) - labelStart_.begin()) - 1;
}

cv::Mat LabelDatabase::allDescriptors() const {
    cv::Mat all(static_cast<int>(descriptorCount()), 32, CV_8U);
    int row = 0;
    for (const auto& l : labels_) {
        if (l.descriptors.empty()) continue;
        l.descriptors.copyTo(all.rowRange(row, row + l.descriptors.rows));
        row += l.descriptors.rows;
    }
    return all;
}

// Asking for label 0 builds the weights of all labels; an empty database has no label 0 to ask
// for.
void LabelDatabase::prepare() const {
    tree();
    if (!labels_.empty()) distinctiveness(0);
}

const VocabularyTree& LabelDatabase::tree() const {
    if (!indexBuilt_) {
        std::vector<cv::Mat> perLabel;
        perLabel.reserve(labels_.size());
        for (const auto& l : labels_) perLabel.push_back(l.descriptors);
        VocabularyTree::Options treeOptions;
        treeOptions.threads = options_.threads;
        tree_.build(perLabel, treeOptions);
        hashTables_.build(perLabel, LabelHashTables::kTables, LabelHashTables::kKeyBits, LabelHashTables::kSeed, options_.threads);
        indexBuilt_ = true;
    }
    return tree_;
}

const LabelHashTables& LabelDatabase::hashTables() const {
    tree();
    return hashTables_;
}

const cv::Mat& LabelDatabase::thumbnail(std::size_t i) const {
    {
        const std::lock_guard<std::mutex> lock(thumbnailMutex_.mutex);
        if (!thumbnails_[i].empty()) return thumbnails_[i];
    }
    // Made outside the lock, so that recognisers on other threads wait for
    // no decode but their own; the first one made is kept.
    const ReferenceLabel& l = labels_[i];
    cv::Mat level = reference(i);
    if (level.empty()) level = cv::Mat::zeros(l.levelSize(l.thumbnailLevel), CV_8U);
    else
        for (int k = 0; k < l.thumbnailLevel; ++k) cv::pyrDown(level, level);
    const std::lock_guard<std::mutex> lock(thumbnailMutex_.mutex);
    if (thumbnails_[i].empty()) thumbnails_[i] = level.clone();  // not the decoded reference's whole buffer
    return thumbnails_[i];
}

cv::Mat LabelDatabase::reference(std::size_t i) const {
    const ReferenceLabel& l = labels_[i];
    if (!l.referencePng.empty()) return decodeGreyPng(l.referencePng.data(), l.referencePng.size(), l.size);
    if (!savedReferences_) return {};
    const std::vector<std::uint8_t> bytes = savedReferences_->read(i);
    return decodeGreyPng(bytes.data(), bytes.size(), l.size);
}

bool LabelDatabase::pyramid(std::size_t i, std::vector<cv::Mat>& out) const {
    const cv::Mat grey = reference(i);
    if (grey.empty()) {
        out.clear();
        return false;
    }
    buildPyramid(grey, labels_[i].levels, out);
    return true;
}

const cv::Mat& LabelDatabase::distinctiveness(std::size_t i) const {
    if (!distinctBuilt_) {
        // Every label on a common small grid, normalised to zero mean and unit spread.
        const cv::Size grid(40, 50), coarse(10, 12);
        const std::size_t n = labels_.size();
        // Starting threads takes longer than a few dozen labels' maps.
        const int threads = n < 64 ? 1 : options_.threads;
        std::vector<cv::Mat> z(n), zc(n);
        parallelFor(n, threads, [&](std::size_t k) {
            cv::Mat f;
            cv::resize(thumbnail(k), f, grid, 0, 0, cv::INTER_AREA);
            f.convertTo(f, CV_32F);
            cv::Scalar m, sd;
            cv::meanStdDev(f, m, sd);
            z[k] = (f - m[0]) / std::max(1.0, sd[0]);
            cv::resize(z[k], zc[k], coarse, 0, 0, cv::INTER_AREA);
        });
        // Each label against its most similar others (all of them in a small
        // database), chosen on a coarse grid, so the work stays bounded per label.
        constexpr std::size_t kCompared = 32;
        distinct_.assign(n, cv::Mat());
        parallelFor(n, threads, [&](std::size_t k) {
            cv::Mat w(grid, CV_32F, cv::Scalar(1.0f));
            if (n > 1) {
                std::vector<std::pair<double, std::size_t>> others;
                others.reserve(n - 1);
                for (std::size_t j = 0; j < n; ++j)
                    if (j != k) others.emplace_back(cv::norm(zc[k], zc[j], cv::NORM_L2SQR), j);
                const std::size_t keep = std::min(kCompared, others.size());
                std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(keep), others.end());
                w.setTo(1e9f);
                for (std::size_t o = 0; o < keep; ++o) w = cv::min(w, cv::abs(z[k] - z[others[o].second]));
                cv::GaussianBlur(w, w, cv::Size(5, 5), 0);
                w += 0.15f;  // every pixel counts a little
            }
            // The mean weight of each appearance cell of the thumbnail; weights
            // count relative to each other: 8 bits, the largest 255.
            cv::Mat full;
            cv::resize(w, full, labels_[k].levelSize(labels_[k].thumbnailLevel), 0, 0, cv::INTER_LINEAR);
            cv::Mat cells(full.rows / kAppearanceCell, full.cols / kAppearanceCell, CV_32F);
            for (int cy = 0; cy < cells.rows; ++cy)
                for (int cx = 0; cx < cells.cols; ++cx)
                    cells.at<float>(cy, cx) = static_cast<float>(
                        cv::mean(full(cv::Rect(cx * kAppearanceCell, cy * kAppearanceCell, kAppearanceCell, kAppearanceCell)))[0]);
            double top = 0;
            if (!cells.empty()) cv::minMaxLoc(cells, nullptr, &top);
            cells.convertTo(distinct_[k], CV_8U, top > 0 ? 255.0 / top : 0.0);
        });
        distinctBuilt_ = true;
    }
    return distinct_[i];
}

double LabelDatabase::appearanceScore(std::size_t i, const cv::Mat& sample, const cv::Mat& valid) const {
    const cv::Mat& target = thumbnail(i);
    const cv::Mat& weight = distinctiveness(i);
    if (sample.size() != target.size() || sample.type() != CV_8UC1) return 0.0;
    const bool masked = !valid.empty();
    if (masked && (valid.size() != target.size() || valid.type() != CV_8UC1)) return 0.0;
    const int cells = (target.rows / kAppearanceCell) * (target.cols / kAppearanceCell);
    double sum = 0, weights = 0;
    int counted = 0;
    forEachAppearanceCell(sample, target, valid, weight, [&](const AppearanceCell& c) {
        ++counted;
        sum += c.weight * (c.sampleVariance > 1e-9 ? c.covariance / std::sqrt(c.sampleVariance * c.referenceVariance) : 0.0);
        weights += c.weight;
    });
    if (counted < 0.25 * cells || weights <= 0) return 0.0;
    return sum / weights;
}

// labels.json nests two levels; this is far more than any such file needs.
constexpr int kMaxJsonNesting = 64;
// A label's printed width in metres: a few centimetres on a bottle; beyond
// these bounds the number is a mistake (1e308, 1e-300), not a label.
constexpr double kMinLabelWidth = 0.005;
constexpr double kMaxLabelWidth = 2.0;

// The deepest nesting of brackets outside strings in JSON text, and the
// first key given twice in one object ("" when none): OpenCV's reader
// walks nested values recursively and keeps one of two equal keys silently.
static int jsonNesting(const std::string& text, std::string& duplicateKey) {
    int depth = 0, deepest = 0;
    bool inString = false;
    std::string current;
    std::vector<std::set<std::string>> keys;  // of each open object, or an empty set for an array
    std::vector<bool> isObject;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                current += c;
                if (++i < text.size()) current += text[i];
            } else if (c == '"') {
                inString = false;
                std::size_t next = i + 1;
                while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
                if (!isObject.empty() && isObject.back() && next < text.size() && text[next] == ':' &&
                    !keys.back().insert(current).second && duplicateKey.empty())
                    duplicateKey = current;
            } else {
                current += c;
            }
        } else if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            keys.emplace_back();
            isObject.push_back(c == '{');
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
            keys.pop_back();
            isObject.pop_back();
        }
    }
    return deepest;
}

// A labels.json key such as "Morvena_*": it stands for every label whose name
// starts with what comes before the star.
static bool isPrefixEntry(const std::string& key) { return !key.empty() && key.back() == '*'; }

// Reads the "diameter" of a labels.json entry into `diameters`; whether it
// had a usable one.
static bool readDiameter(const cv::FileNode& entry, std::map<std::string, double>& diameters, std::vector<std::string>& warnings) {
    const cv::FileNode d = entry["diameter"];
    if (d.empty()) return false;
    const double value = d.isReal() || d.isInt() ? static_cast<double>(d) : 0.0;
    if (!d.isReal() && !d.isInt()) {
        warnings.push_back("labels.json: '" + entry.name() + "' has a \"diameter\" that is not a number; ignored");
        return false;
    }
    if (!(value > 0) || value > 10.0) {
        warnings.push_back("labels.json: '" + entry.name() + "' has a diameter that is not between 0 and 10 m; ignored");
        return false;
    }
    diameters[entry.name()] = value;
    return true;
}

// The diameter of the bottle of label `name`: its own entry, else the longest
// prefix entry it starts with, else 0 (flat).
static double bottleDiameter(const std::string& name, const std::map<std::string, double>& diameters) {
    if (const auto own = diameters.find(name); own != diameters.end()) return own->second;
    double found = 0;
    std::size_t longest = 0;
    for (const auto& [key, value] : diameters) {
        if (!isPrefixEntry(key)) continue;
        const std::string prefix = key.substr(0, key.size() - 1);
        if (prefix.size() >= longest && name.compare(0, prefix.size(), prefix) == 0) {
            longest = prefix.size();
            found = value;
        }
    }
    return found;
}

double LabelDatabase::bottleDiameterFor(const std::string& folder, const std::string& name) {
    const fs::path jsonPath = fs::path(folder) / "labels.json";
    // The same checks as loadFolder's: a file that is no file, too deep or
    // with a key given twice gives no diameter.
    std::string text, duplicateKey;
    if (!engine::readCheckedFile(jsonPath, engine::kMegabyte, text).empty() ||
        jsonNesting(text, duplicateKey) > kMaxJsonNesting || !duplicateKey.empty())
        return 0;
    std::map<std::string, double> diameters;
    std::vector<std::string> ignored;
    try {
        cv::FileStorage fsJson(text, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON);
        if (!fsJson.isOpened()) return 0;
        const cv::FileNode root = fsJson.root();
        for (auto it = root.begin(); it != root.end(); ++it) readDiameter(*it, diameters, ignored);
    } catch (const cv::Exception&) {
        return 0;
    }
    return bottleDiameter(name, diameters);
}

bool LabelDatabase::isImageFile(const std::string& path) {
    static const std::set<std::string> extensions{".png", ".jpg", ".jpeg", ".bmp", ".webp", ".tif", ".tiff"};
    std::string ext = fs::path(path).extension().string();
    // Lower case makes .PNG match as well. The unsigned char matters because tolower is undefined
    // for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return extensions.count(ext) > 0;
}

LabelDatabase LabelDatabase::loadFolder(const std::string& folder, LabelDatabaseOptions options) {
    LabelDatabase db(options);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        db.warn("labels folder '" + folder + "' does not exist or is not a folder");
        return db;
    }

    std::map<std::string, double> widths;
    std::map<std::string, double> diameters;  // by label name or name prefix ("Morvena_*")
    std::set<std::string> listed;             // labels.json entries without a width
    std::vector<std::string> jsonWarnings;
    const fs::path jsonPath = fs::path(folder) / "labels.json";
    // Read through the checked reader: a pipe or a link to /dev/zero named
    // labels.json is refused, not waited on. OpenCV's reader walks nested
    // values recursively: a file nested without end is refused before it
    // gets there.
    std::string jsonText, duplicateKey;
    const bool jsonThere = fs::exists(jsonPath, ec) || fs::is_symlink(jsonPath, ec);
    const std::string jsonProblem = jsonThere ? engine::readCheckedFile(jsonPath, engine::kMegabyte, jsonText) : "";
    if (!jsonProblem.empty()) {
        jsonWarnings.push_back("'" + jsonPath.string() + "' cannot be read (it " + jsonProblem + "); default widths used");
    } else if (jsonThere && jsonNesting(jsonText, duplicateKey) > kMaxJsonNesting) {
        jsonWarnings.push_back("'" + jsonPath.string() + "' is not valid JSON (values nested deeper than " +
                std::to_string(kMaxJsonNesting) + " levels); default widths used");
    } else if (!duplicateKey.empty()) {
        jsonWarnings.push_back("'" + jsonPath.string() + "' gives \"" + duplicateKey +
                               "\" twice in one object; default widths used");
    } else if (jsonThere) {
        try {
            cv::FileStorage fsJson(jsonText, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON);
            if (!fsJson.isOpened()) {
                jsonWarnings.push_back("'" + jsonPath.string() + "' cannot be read; default widths used");
            } else {
                const cv::FileNode root = fsJson.root();
                for (auto it = root.begin(); it != root.end(); ++it) {
                    const cv::FileNode entry = *it;
                    const bool hasDiameter = readDiameter(entry, diameters, jsonWarnings);
                    if (isPrefixEntry(entry.name())) continue;  // gives its labels' bottle only
                    const cv::FileNode w = entry["width"];
                    if (w.empty() && hasDiameter) {
                        listed.insert(entry.name());  // the default width, on a bottle
                    } else if (w.isReal() || w.isInt()) {
                        const double value = static_cast<double>(w);
                        if (value >= kMinLabelWidth && value <= kMaxLabelWidth) widths[entry.name()] = value;
                        else if (!(value > 0)) jsonWarnings.push_back("labels.json: '" + entry.name() + "' has a width that is not positive; default used");
                        else {
                            std::ostringstream shown;
                            shown << value;
                            jsonWarnings.push_back("labels.json: '" + entry.name() + "' has a width of " + shown.str() +
                                                   " m, outside 0.005 to 2 m; default used");
                        }
                    } else {
                        jsonWarnings.push_back("labels.json: '" + entry.name() + "' has no numeric \"width\"; default used");
                    }
                }
            }
        } catch (const cv::Exception& e) {
            jsonWarnings.push_back("'" + jsonPath.string() + "' is not valid JSON (" + e.msg + "); default widths used");
        }
    }

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && isImageFile(entry.path().string())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    // With a saved database the images' bytes are read first: their hashes
    // make the key the saved file must have been written with.
    const bool saving = !options.savedDatabaseFolder.empty();
    std::string savedPath;
    std::uint64_t key = 0;
    if (saving) {
        std::vector<std::uint8_t> keyData;
        ByteWriter k(keyData);
        k.text("quelvaro labels");
        k.value(kReferenceExtractionVersion);
        k.value(options.defaultWidthMetres);
        k.value(static_cast<std::int32_t>(options.maxReferenceSide));
        k.value(static_cast<std::int32_t>(options.featuresPerLabel));
        k.value(static_cast<std::int32_t>(options.minKeypoints));
        k.value(static_cast<std::int32_t>(options.trackPoints));
        k.text(folder);
        std::vector<uchar> jsonBytes;
        readWholeFile(jsonPath, jsonBytes);
        k.value(hashBytes(jsonBytes.data(), jsonBytes.size()));
        std::vector<std::pair<std::uint64_t, std::uint64_t>> sizeAndHash(files.size());
        parallelFor(files.size(), options.threads, [&](std::size_t i) {
            std::vector<uchar> bytes;
            readWholeFile(files[i], bytes);
            sizeAndHash[i] = {bytes.size(), hashBytes(bytes.data(), bytes.size())};
        });
        for (std::size_t i = 0; i < files.size(); ++i) {
            k.text(files[i].filename().string());
            k.value(sizeAndHash[i].first);
            k.value(sizeAndHash[i].second);
        }
        key = hashBytes(keyData.data(), keyData.size());
        savedPath = LabelDatabaseFile::pathFor(options.savedDatabaseFolder, folder);
        LabelDatabaseFile::removeAbandonedTemporaries(savedPath);
    }

    std::vector<std::string> imageWarnings;
    std::string why;
    bool fromFile = false;
    try {
        fromFile = saving && LabelDatabaseFile::read(savedPath, key, db, imageWarnings, why);
    } catch (const std::exception& e) {  // out of memory on a file claiming absurd sizes, say
        why = std::string("unreadable (") + e.what() + ")";
    }
    if (fromFile) {
        db.fromSavedDatabase_ = true;
        db.savedDatabaseNote_ = "read from " + savedPath;
        std::vector<std::string> all = std::move(jsonWarnings);
        all.insert(all.end(), imageWarnings.begin(), imageWarnings.end());
        db.warnings_ = std::move(all);
    } else {
        db.warnings_ = std::move(jsonWarnings);
        // Every image decoded and analysed at once, then added in file order.
        struct Extracted {
            bool read = false, ok = false;
            ReferenceLabel label;
            std::string problem;
        };
        std::vector<Extracted> extracted(files.size());
        keepFreedMemoryForReuse();
        parallelFor(files.size(), options.threads, [&](std::size_t i) {
            const std::string name = files[i].stem().string();
            cv::Mat image;
            try {
                image = readImage(files[i].string(), ImageColour::Grey);
            } catch (const cv::Exception&) {
                image.release();
            }
            Extracted& e = extracted[i];
            e.read = !image.empty();
            if (!e.read) return;
            const auto w = widths.find(name);
            try {
                cv::Mat grey;
                e.ok = extractReference(name, image, w != widths.end() ? w->second : options.defaultWidthMetres, files[i].string(),
                                        options, e.label, e.problem, &grey);
                e.label.diameterMetres = bottleDiameter(name, diameters);
                if (e.ok && e.label.onBottle() && e.label.widthMetres <= CV_PI * e.label.diameterMetres)
                    addBottleViews(e.label, grey, options);
            } catch (const cv::Exception& x) {
                e.ok = false;
                e.problem = referenceName(name, files[i].string()) + ": cannot be analysed (" + x.msg + "); left out";
            }
        });
        const std::size_t firstImageWarning = db.warnings_.size();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string name = files[i].stem().string();
            Extracted& e = extracted[i];
            if (!e.read) db.warn("reference image '" + name + "' (" + files[i].string() + ") cannot be read; left out");
            else if (db.find(name) >= 0)
                db.warn(referenceName(name, files[i].string()) + ": a label named '" + name + "' is already loaded; left out");
            else if (db.size() >= VocabularyTree::kMaxLabels) db.warn(referenceName(name, files[i].string()) + ": " + fullText());
            else if (!e.ok) db.warn(e.problem);
            else {
                // A label wider than its bottle is round would wrap round it more than once.
                if (e.label.widthMetres > CV_PI * e.label.diameterMetres && e.label.onBottle()) {
                    char sizes[96];
                    std::snprintf(sizes, sizeof sizes, "%.1f cm wide, its bottle %.1f cm across", 100 * e.label.widthMetres,
                                  100 * e.label.diameterMetres);
                    db.warn(referenceName(name, files[i].string()) + ": " + sizes +
                            ": wider than its bottle is round; taken as flat");
                    e.label.diameterMetres = 0;
                }
                db.append(std::move(e.label));
            }
        }
        imageWarnings.assign(db.warnings_.begin() + static_cast<std::ptrdiff_t>(firstImageWarning), db.warnings_.end());
        handBackFreedMemory();  // before the indexes are made: what the analysis kept would add to the peak
        db.prepare();
        handBackFreedMemory();
        std::string error;
        std::shared_ptr<const SavedReferences> references;
        if (saving && !LabelDatabaseFile::write(savedPath, key, db, imageWarnings, error, &references))
            db.warn("the saved label database cannot be written (" + error + "); the label images are read again at every start");
        else if (saving)
            db.savedDatabaseNote_ = "written to " + savedPath + (why.empty() ? "" : ": the one there was " + why);
        if (references) {  // the labels' references are read back from the file, as after a start that reads it
            db.savedReferences_ = std::move(references);
            for (auto& l : db.labels_) l.referencePng = {};
        }
    }

    std::set<std::string> seen;
    for (const auto& file : files) seen.insert(file.stem().string());
    for (const auto& [name, width] : widths) listed.insert(name);
    for (const auto& name : listed)
        if (!seen.count(name))
            db.warn("reference image '" + name + "' listed in labels.json is missing from '" + folder + "'; left out");
    if (files.empty()) db.warn("labels folder '" + folder + "' holds no image files");
    // The load's scratch (decoded images, the maps' grids, the tables'
    // keys) lies between what the labels keep: its free pages go back.
    handBackFreedMemory();
    return db;
}

}  // namespace vision
