#include "platform/tracking/vision/LabelDatabase.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

namespace vision {

namespace fs = std::filesystem;

std::string_view toString(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::NoPose: return "no-pose";
    case TrackingStatus::Limited: return "limited";
    case TrackingStatus::Detected: return "detected";
    case TrackingStatus::Tracked: return "tracked";
    case TrackingStatus::ExtendedTracked: return "extended-tracked";
    }
    return "no-pose";
}

bool isFound(TrackingStatus status) {
    return status == TrackingStatus::Detected || status == TrackingStatus::Tracked ||
           status == TrackingStatus::ExtendedTracked;
}

CameraIntrinsics CameraIntrinsics::fromFieldOfView(cv::Size frameSize, double horizontalFovDegrees) {
    CameraIntrinsics k;
    const double f = 0.5 * frameSize.width / std::tan(0.5 * horizontalFovDegrees * CV_PI / 180.0);
    k.fx = k.fy = f;
    k.cx = 0.5 * frameSize.width;
    k.cy = 0.5 * frameSize.height;
    return k;
}

Quad ReferenceLabel::corners() const {
    const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    return {cv::Point2f{0, 0}, cv::Point2f{w, 0}, cv::Point2f{w, h}, cv::Point2f{0, h}};
}

LabelDatabase::LabelDatabase(LabelDatabaseOptions options) : options_(options) {}

void LabelDatabase::warn(std::string text) { warnings_.push_back(std::move(text)); }

void LabelDatabase::invalidateIndex() {
    indexBuilt_ = false;
    distinctBuilt_ = false;
}

int LabelDatabase::find(const std::string& name) const {
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (labels_[i].name == name) return static_cast<int>(i);
    return -1;
}

static cv::Mat toGrey8(const cv::Mat& image) {
    cv::Mat m = image;
    if (m.depth() != CV_8U) {
        double lo = 0, hi = 0;
        cv::minMaxLoc(m.reshape(1), &lo, &hi);
        m.convertTo(m, CV_8U, hi > lo ? 255.0 / (hi - lo) : 1.0, hi > lo ? -lo * 255.0 / (hi - lo) : 0.0);
    }
    cv::Mat grey;
    if (m.channels() == 3) cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
    else if (m.channels() == 4) cv::cvtColor(m, grey, cv::COLOR_BGRA2GRAY);
    else if (m.channels() == 1) grey = m.clone();
    return grey;
}

// Strong corners spread over the label: a grid of cells, the best corner of
// each cell first, then the next best, up to `count`.
static std::vector<cv::Point2f> spreadTrackPoints(const cv::Mat& grey, int count) {
    std::vector<cv::Point2f> candidates;
    const int margin = 6;
    const double minDistance = std::max(4.0, std::sqrt(grey.total() / (count * 3.0)));
    cv::goodFeaturesToTrack(grey, candidates, count * 4, 0.01, minDistance, cv::noArray(), 5);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const cv::Point2f& p) {
                                        return p.x < margin || p.y < margin ||
                                               p.x > grey.cols - margin || p.y > grey.rows - margin;
                                    }),
                     candidates.end());
    const int grid = 8;
    std::vector<std::vector<cv::Point2f>> cells(grid * grid);
    for (const auto& p : candidates) {  // candidates come strongest first
        const int cx = std::min(grid - 1, static_cast<int>(p.x * grid / grey.cols));
        const int cy = std::min(grid - 1, static_cast<int>(p.y * grid / grey.rows));
        cells[static_cast<std::size_t>(cy * grid + cx)].push_back(p);
    }
    std::vector<cv::Point2f> out;
    for (std::size_t round = 0; static_cast<int>(out.size()) < count; ++round) {
        bool any = false;
        for (auto& cell : cells) {
            if (round < cell.size()) {
                any = true;
                if (static_cast<int>(out.size()) < count) out.push_back(cell[round]);
            }
        }
        if (!any) break;
    }
    return out;
}

bool LabelDatabase::addLabel(const std::string& name, const cv::Mat& image, double widthMetres,
                             const std::string& path) {
    const std::string who = "reference image '" + name + "'" + (path.empty() ? "" : " (" + path + ")");
    if (find(name) >= 0) {
        warn(who + ": a label named '" + name + "' is already loaded; left out");
        return false;
    }
    if (image.empty()) {
        warn(who + ": empty image; left out");
        return false;
    }
    cv::Mat grey = toGrey8(image);
    if (grey.empty()) {
        warn(who + ": unsupported pixel format; left out");
        return false;
    }
    ReferenceLabel label;
    label.name = name;
    label.path = path;
    label.widthMetres = widthMetres > 0 ? widthMetres : options_.defaultWidthMetres;
    const int side = std::max(grey.cols, grey.rows);
    if (side > options_.maxReferenceSide) {
        label.sourceScale = static_cast<double>(options_.maxReferenceSide) / side;
        cv::resize(grey, grey, cv::Size(), label.sourceScale, label.sourceScale, cv::INTER_AREA);
    }
    label.size = grey.size();
    if (std::min(grey.cols, grey.rows) < 48) {
        warn(who + ": " + std::to_string(grey.cols) + "x" + std::to_string(grey.rows) +
             " pixels is too small to track (at least 48 pixels a side); left out");
        return false;
    }

    // Keypoints over three octaves (full, half, quarter size), each with its
    // own budget, so that labels seen small in the frame still find matches.
    // Each octave is padded with its mirror image before ORB, which otherwise
    // keeps 31 pixels off the image border: at quarter size that would leave
    // only the middle of the label, and a small label in the frame would
    // have little to match.
    static const double share[3] = {0.35, 0.30, 0.35};
    const int pad = 31;
    cv::Mat octave = grey, padded, mask;
    for (int o = 0; o < 3; ++o) {
        if (o > 0) cv::pyrDown(octave, octave);
        if (std::min(octave.cols, octave.rows) < 40) break;
        cv::copyMakeBorder(octave, padded, pad, pad, pad, pad, cv::BORDER_REFLECT_101);
        mask = cv::Mat::zeros(padded.size(), CV_8U);
        mask(cv::Rect(pad, pad, octave.cols, octave.rows)).setTo(255);
        auto orb = cv::ORB::create(std::max(20, static_cast<int>(options_.featuresPerLabel * share[o])), 1.19f, 4, 31, 0, 2,
                                   cv::ORB::HARRIS_SCORE, 31, 10);
        std::vector<cv::KeyPoint> kps;
        cv::Mat desc;
        orb->detectAndCompute(padded, mask, kps, desc);
        const float f = static_cast<float>(1 << o);
        for (auto& k : kps) {
            k.pt = (k.pt - cv::Point2f(pad, pad) + cv::Point2f(0.5f, 0.5f)) * f - cv::Point2f(0.5f, 0.5f);
            k.size *= f;
            k.octave += 4 * o;
        }
        label.keypoints.insert(label.keypoints.end(), kps.begin(), kps.end());
        label.descriptors.push_back(desc);
    }
    const int found = static_cast<int>(label.keypoints.size());
    if (found < options_.minKeypoints) {
        warn(who + ": too poor to track: " + std::to_string(found) + " keypoints, at least " +
             std::to_string(options_.minKeypoints) + " needed; left out");
        return false;
    }
    label.trackPoints = spreadTrackPoints(grey, options_.trackPoints);
    if (static_cast<int>(label.trackPoints.size()) < 24) {
        warn(who + ": too poor to track: " + std::to_string(label.trackPoints.size()) +
             " trackable corners, at least 24 needed; left out");
        return false;
    }
    label.pyramid.push_back(grey);
    while (label.pyramid.size() < 5 && std::min(label.pyramid.back().cols, label.pyramid.back().rows) >= 40) {
        cv::Mat down;
        cv::pyrDown(label.pyramid.back(), down);
        label.pyramid.push_back(down);
    }

    const int labelIndex = static_cast<int>(labels_.size());
    allDescriptors_.push_back(label.descriptors);
    for (int i = 0; i < found; ++i) {
        rowLabel_.push_back(labelIndex);
        rowKeypoint_.push_back(i);
    }
    labels_.push_back(std::move(label));
    invalidateIndex();
    return true;
}

void LabelDatabase::prepare() const {
    tree();
    if (!labels_.empty()) distinctiveness(0);
}

const VocabularyTree& LabelDatabase::tree() const {
    if (!indexBuilt_) {
        tree_.build(allDescriptors_, rowLabel_);
        std::vector<cv::Mat> perLabel;
        perLabel.reserve(labels_.size());
        for (const auto& l : labels_) perLabel.push_back(l.descriptors);
        hashTables_.build(perLabel);
        indexBuilt_ = true;
    }
    return tree_;
}

const LabelHashTables& LabelDatabase::hashTables() const {
    tree();
    return hashTables_;
}

int LabelDatabase::appearanceLevel(std::size_t i) const {
    const auto& pyr = labels_[i].pyramid;
    std::size_t level = 0;
    while (level + 1 < pyr.size() && pyr[level].cols > 64) ++level;
    return static_cast<int>(level);
}

const cv::Mat& LabelDatabase::distinctiveness(std::size_t i) const {
    if (!distinctBuilt_) {
        // Every label on a common small grid, normalised to zero mean and unit spread.
        const cv::Size grid(40, 50);
        std::vector<cv::Mat> z(labels_.size());
        for (std::size_t k = 0; k < labels_.size(); ++k) {
            cv::Mat f;
            cv::resize(labels_[k].pyramid[static_cast<std::size_t>(appearanceLevel(k))], f, grid, 0, 0, cv::INTER_AREA);
            f.convertTo(f, CV_32F);
            cv::Scalar m, sd;
            cv::meanStdDev(f, m, sd);
            z[k] = (f - m[0]) / std::max(1.0, sd[0]);
        }
        distinct_.assign(labels_.size(), cv::Mat());
        for (std::size_t k = 0; k < labels_.size(); ++k) {
            cv::Mat w(grid, CV_32F, cv::Scalar(1.0f));
            if (labels_.size() > 1) {
                w.setTo(1e9f);
                for (std::size_t j = 0; j < labels_.size(); ++j)
                    if (j != k) w = cv::min(w, cv::abs(z[k] - z[j]));
                cv::GaussianBlur(w, w, cv::Size(5, 5), 0);
                w += 0.15f;  // every pixel counts a little
            }
            cv::resize(w, distinct_[k], labels_[k].pyramid[static_cast<std::size_t>(appearanceLevel(k))].size(), 0, 0, cv::INTER_LINEAR);
        }
        distinctBuilt_ = true;
    }
    return distinct_[i];
}

double LabelDatabase::appearanceScore(std::size_t i, const cv::Mat& sample, const cv::Mat& valid) const {
    const cv::Mat& target = labels_[i].pyramid[static_cast<std::size_t>(appearanceLevel(i))];
    const cv::Mat& weight = distinctiveness(i);
    if (sample.size() != target.size() || sample.type() != CV_8UC1) return 0.0;
    const bool masked = !valid.empty();
    if (masked && (valid.size() != target.size() || valid.type() != CV_8UC1)) return 0.0;
    constexpr int cell = 8;
    constexpr double minCellVariance = 4.0;  // grey levels squared: flatter reference cells say nothing
    double sum = 0, weights = 0;
    int cells = 0, counted = 0;
    for (int cy = 0; cy + cell <= target.rows; cy += cell)
        for (int cx = 0; cx + cell <= target.cols; cx += cell) {
            ++cells;
            double sa = 0, sb = 0, sw = 0;
            int n = 0;
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = target.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                const float* w = weight.ptr<float>(y);
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        sa += a[x];
                        sb += b[x];
                        sw += w[x];
                        ++n;
                    }
            }
            if (n < 0.8 * cell * cell) continue;
            const double ma = sa / n, mb = sb / n;
            double cab = 0, caa = 0, cbb = 0;
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = target.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        const double da = a[x] - ma, db = b[x] - mb;
                        cab += da * db;
                        caa += da * da;
                        cbb += db * db;
                    }
            }
            if (cbb < minCellVariance * n) continue;
            ++counted;
            const double w = sw / n;
            sum += w * (caa > 1e-9 ? cab / std::sqrt(caa * cbb) : 0.0);
            weights += w;
        }
    if (counted < 0.25 * cells || weights <= 0) return 0.0;
    return sum / weights;
}

// labels.json nests two levels; this is far more than any such file needs.
constexpr int kMaxJsonNesting = 64;

// The deepest nesting of brackets outside strings in a JSON file.
static int jsonNesting(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    int depth = 0, deepest = 0;
    bool inString = false;
    for (char c; in.get(c);) {
        if (inString) {
            if (c == '\\') in.get(c);
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool LabelDatabase::isImageFile(const std::string& path) {
    static const std::set<std::string> extensions{".png", ".jpg", ".jpeg", ".bmp", ".webp", ".tif", ".tiff"};
    std::string ext = fs::path(path).extension().string();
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
    const fs::path jsonPath = fs::path(folder) / "labels.json";
    // OpenCV's reader walks nested values recursively: a file nested without
    // end is refused before it gets there.
    if (fs::exists(jsonPath, ec) && jsonNesting(jsonPath) > kMaxJsonNesting) {
        db.warn("'" + jsonPath.string() + "' is not valid JSON (values nested deeper than " +
                std::to_string(kMaxJsonNesting) + " levels); default widths used");
    } else if (fs::exists(jsonPath, ec)) {
        try {
            cv::FileStorage fsJson(jsonPath.string(), cv::FileStorage::READ | cv::FileStorage::FORMAT_JSON);
            if (!fsJson.isOpened()) {
                db.warn("'" + jsonPath.string() + "' cannot be read; default widths used");
            } else {
                const cv::FileNode root = fsJson.root();
                for (auto it = root.begin(); it != root.end(); ++it) {
                    const cv::FileNode entry = *it;
                    const cv::FileNode w = entry["width"];
                    if (w.isReal() || w.isInt()) {
                        const double value = static_cast<double>(w);
                        if (value > 0) widths[entry.name()] = value;
                        else db.warn("labels.json: '" + entry.name() + "' has a width that is not positive; default used");
                    } else {
                        db.warn("labels.json: '" + entry.name() + "' has no numeric \"width\"; default used");
                    }
                }
            }
        } catch (const cv::Exception& e) {
            db.warn("'" + jsonPath.string() + "' is not valid JSON (" + e.msg + "); default widths used");
        }
    }

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && isImageFile(entry.path().string())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::set<std::string> seen;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        seen.insert(name);
        cv::Mat image;
        try {
            image = cv::imread(file.string(), cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            image.release();
        }
        if (image.empty()) {
            db.warn("reference image '" + name + "' (" + file.string() + ") cannot be read; left out");
            continue;
        }
        const auto w = widths.find(name);
        db.addLabel(name, image, w != widths.end() ? w->second : options.defaultWidthMetres, file.string());
    }
    for (const auto& [name, width] : widths)
        if (!seen.count(name))
            db.warn("reference image '" + name + "' listed in labels.json is missing from '" + folder + "'; left out");
    if (files.empty()) db.warn("labels folder '" + folder + "' holds no image files");
    db.prepare();
    return db;
}

}  // namespace vision
