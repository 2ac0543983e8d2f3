/*
 * Scores label images against a label database and reports each result as a JSON line, a table
 * row, or both. The run validates its input, loads the labels folder, then settles what to check:
 * the given images, or else the folder's own labels, refused ones included. A given image gets a
 * database of its own, in which it replaces any label of its name. check() turns each input into a
 * Checked, which the heat map, JSON and table writers share. Bad input ends the run with 2, while
 * a low score only turns the exit code to 1.
 */
#include "app/LabelCheckCommand.h"

#include "app/LabelNameRules.h"
#include "engine/JsonLine.h"
#include "engine/render/PngFile.h"
#include "platform/tracking/vision/ImageFile.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelHeatmap.h"
#include "platform/tracking/vision/LabelQuality.h"
#include "platform/tracking/vision/LabelScore.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace {

// An 8-bit BGR picture as an RGB PNG file.
bool writeBgrPng(const std::string& path, const cv::Mat& bgr) {
    // The loop below steps three bytes per pixel, so any other pixel type would be misread.
    if (bgr.empty() || bgr.type() != CV_8UC3) return false;
    engine::Image image = engine::Image::create(bgr.cols, bgr.rows, engine::PixelFormat::Rgb8);
    for (int y = 0; y < bgr.rows; ++y) {
        // Rows are fetched one at a time because a cv::Mat may have padding between them. The loop
        // swaps the first and third byte, which turns BGR into RGB.
        const unsigned char* from = bgr.ptr(y);
        std::uint8_t* to = image.row(y);
        for (int x = 0; x < bgr.cols; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return engine::PngFile::save(path, image).empty();
}

namespace fs = std::filesystem;
using engine::JsonLine;

// One label to check: a file of the labels folder, or an image given on the
// command line.
struct Input {
    std::string name, path;
    // Both pictures stay empty for a label the database has loaded: its pixels come from the
    // database, and writeHeatmap reads the colour file when it needs it.
    cv::Mat image;  // as designed, for the heat map
    cv::Mat grey;   // read as the label database reads its folder
};

// The result of one check, complete enough that the writers need no database. Without quality
// there are no measures, only the score, its parts and its warnings.
struct Checked {
    std::string name, path;
    vision::LabelScore score;
    std::optional<vision::LabelQuality> quality;  // empty when the database refuses the image
    std::string heatmap;                          // file written, "" when none
};

// Carries a message for the user up to runLabelCheckCommand, which prints it after "label-check: "
// and returns 2.
class BadInput {
public:
    explicit BadInput(std::string message) : message(std::move(message)) {}
    std::string message;
};

// The name is the file name less its last extension, so "a/Morvena.v2.png" is named "Morvena.v2".
// Throws BadInput unless both the colour and the grey reading succeed.
Input readInput(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw BadInput("image '" + path + "' does not exist");
    Input in{fs::path(path).stem().string(), path, cv::Mat(), cv::Mat()};
    try {
        in.image = vision::readImage(path, vision::ImageColour::Bgr);
        in.grey = vision::readImage(path, vision::ImageColour::Grey);
    } catch (const cv::Exception&) {
        // An exception from either read ends in the same message as an empty picture, even if the
        // colour read had already succeeded.
        in.image.release();
    }
    if (in.image.empty() || in.grey.empty()) throw BadInput("image '" + path + "' cannot be read");
    return in;
}

// The database's reason for leaving an image out, without its framing.
std::string refusal(const std::string& name, const cv::Mat& image) {
    // The image is added alone to an empty database so that the last warning can only be about it.
    // The result is "" when this database accepts the image or gives no warning.
    vision::LabelDatabase scratch;
    if (scratch.addLabel(name, image, 0.08) || scratch.warnings().empty()) return "";
    std::string reason = scratch.warnings().back();
    const std::string prefix = "reference image '" + name + "': ", suffix = "; left out";
    // Each end is cut only where it matches, so "reference image 'X': too small; left out" becomes
    // "too small", and a warning worded otherwise comes through whole.
    if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
    if (reason.size() >= suffix.size() && reason.compare(reason.size() - suffix.size(), suffix.size(), suffix) == 0)
        reason.erase(reason.size() - suffix.size());
    return reason;
}

// Compares what the paths lead to, not their spelling, so a symbolic link or a relative path to
// the same folder matches. An error, such as a path that does not exist, counts as different.
bool samePlace(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Creates the heat map folder and makes sure files can be written there and
// that none of them would overwrite a label image.
void prepareHeatmapDir(const LabelCheckOptions& options) {
    if (options.heatmapDir.empty()) return;
    const fs::path dir(options.heatmapDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) throw BadInput("heat map folder '" + options.heatmapDir + "' cannot be created");
    if (samePlace(dir, options.labelsDir))
        throw BadInput("heat map folder '" + options.heatmapDir + "' is the labels folder: its heat maps would replace the label images");
    // absolute() comes first because a bare "X.png" has an empty parent path, which would not
    // match the working folder it lies in.
    for (const auto& image : options.images)
        if (samePlace(dir, fs::absolute(image).parent_path()))
            throw BadInput("heat map folder '" + options.heatmapDir + "' holds the image '" + image + "': its heat map would replace it");
    // Creating a file is the test of write access, made before the slow checks so that a run does
    // not fail at its first heat map. The probe is removed again whatever the outcome.
    const fs::path probe = dir / ".label-check-probe";
    const bool writable = static_cast<bool>(std::ofstream(probe));
    fs::remove(probe, ec);
    if (!writable) throw BadInput("heat map folder '" + options.heatmapDir + "' is not writable");
}

// A measure as the JSON line shows it: to `decimals` places, whole numbers without a fraction.
JsonLine rounded(double value, int decimals = 3) {
    // For example 0.12345 with 3 decimals: 123.45 rounds to 123, which gives 0.123.
    const double scale = std::pow(10.0, decimals);
    return engine::jsonNumber(std::round(value * scale) / scale);
}

JsonLine partJson(const vision::ScorePart& part) {
    JsonLine j;
    j["points"] = part.points;
    j["of"] = part.of;
    j["explanation"] = part.explanation;
    return j;
}

JsonLine checkedJson(const Checked& c, int minScore) {
    JsonLine line;
    line["label"] = c.name;
    line["image"] = c.path;
    line["score"] = c.score.score;
    line["passed"] = c.score.score >= minScore;
    // Parts are keyed by the names the scorer gives them, and the measures below are added under
    // fixed keys. The two spellings must agree, or a measure would land in an entry of its own
    // without points or explanation.
    JsonLine parts = JsonLine::object();
    for (const auto& part : c.score.parts) parts[part.name] = partJson(part);
    if (c.quality) {
        const vision::LabelQuality& q = *c.quality;
        parts["features"]["keypoints"] = q.keypoints;
        parts["features"]["spread"] = rounded(q.spread);
        auto& a = parts["acquisition"];
        // A width of 0 means no width was found and is written as null, so that a reader does not
        // take it for a size. The table shows the same case as "never".
        a["smallestWidth"] = q.acquisition.smallestWidth ? JsonLine(q.acquisition.smallestWidth) : JsonLine(nullptr);
        a["lostAt"] = q.acquisition.failedWidth ? JsonLine(q.acquisition.failedWidth) : JsonLine(nullptr);
        a["frame"] = {q.acquisitionFrame.width, q.acquisitionFrame.height};
        a["distanceMetres"] = q.acquisition.smallestWidth ? JsonLine(rounded(q.acquisitionDistanceMetres, 2)) : JsonLine(nullptr);
        a["seenAs"] = q.acquisition.seenAs.empty() ? JsonLine(nullptr) : JsonLine(q.acquisition.seenAs);
        parts["texture"]["repeated"] = rounded(q.repeated);
        parts["texture"]["symmetry"] = rounded(q.symmetry);
        parts["texture"]["symmetryDegrees"] = q.symmetryDegrees;
        parts["contrast"]["greyLevels"] = rounded(q.contrast, 0);
        auto& n = parts["neighbour"];
        n["label"] = q.nearest.empty() ? JsonLine(nullptr) : JsonLine(q.nearest);
        n["appearance"] = rounded(q.appearance);
        n["acceptedFrom"] = q.acceptsFrom;
        n["sharedFeatures"] = rounded(q.sharedWithNearest);
        n["tooClose"] = q.tooClose;
    }
    line["parts"] = parts;
    line["warnings"] = c.score.warnings;
    line["heatmap"] = c.heatmap.empty() ? JsonLine(nullptr) : JsonLine(c.heatmap);
    return line;
}

// The short table a person reads on a terminal: a row per label as it is
// checked, then the warnings and a verdict.
class Table {
public:
    // The name column is at least 5 wide, the length of its heading "label".
    Table(std::ostream& out, std::size_t nameWidth) : out_(out), width_(std::max<std::size_t>(nameWidth, 5)) {}

    void header() {
        row("label", "score", "features", "acquired", "repeats", "contrast", "nearest");
    }
    void add(const Checked& c) {
        // A refused label has no measures to fill the columns, so its row gives the reason
        // instead. front() needs the score of a refused label to have at least one part.
        if (!c.quality) {
            char score[8];
            std::snprintf(score, sizeof score, "%d", c.score.score);
            out_ << pad(c.name, width_) << "  " << lpad(score, 5) << "  not loaded: " << c.score.parts.front().explanation << "\n";
            return;
        }
        const vision::LabelQuality& q = *c.quality;
        char score[8], features[32], acquired[16], repeats[16], contrast[16], nearest[160];
        std::snprintf(score, sizeof score, "%d", c.score.score);
        // Shares are shown as whole percentages: 412 keypoints with a spread of 0.634 read "412,
        // 63%". snprintf keeps each text within its buffer, so a very long neighbour name is cut
        // short.
        std::snprintf(features, sizeof features, "%d, %d%%", q.keypoints, static_cast<int>(std::lround(100 * q.spread)));
        if (q.acquisition.smallestWidth) std::snprintf(acquired, sizeof acquired, "%d px", q.acquisition.smallestWidth);
        else std::snprintf(acquired, sizeof acquired, "never");
        std::snprintf(repeats, sizeof repeats, "%d%%", static_cast<int>(std::lround(100 * q.repeated)));
        std::snprintf(contrast, sizeof contrast, "%d", static_cast<int>(std::lround(q.contrast)));
        if (q.nearest.empty()) std::snprintf(nearest, sizeof nearest, "-");
        else std::snprintf(nearest, sizeof nearest, "%s %.2f%s", q.nearest.c_str(), q.appearance, q.tooClose ? "  TOO CLOSE" : "");
        row(c.name, score, features, acquired, repeats, contrast, nearest);
    }
    // Why each label scores below 100: its warnings, then every part of a
    // label below the minimum score, or the parts that lost points.
    void footer(const std::vector<Checked>& all, int minScore, const std::string& heatmapDir) {
        for (const auto& c : all) {
            if (c.score.score == 100 && c.score.warnings.empty()) continue;
            out_ << c.name << " " << c.score.score << ":\n";
            for (const auto& w : c.score.warnings) out_ << "  " << w << "\n";
            // A label below the minimum lists its full parts, those with full points too, so the
            // reader can see where the whole score comes from.
            const bool failing = c.score.score < minScore;
            for (const auto& part : c.score.parts)
                if (failing || part.points < part.of)
                    out_ << "  " << pad(part.name, 11) << " " << lpad(std::to_string(part.points), 2) << "/" << part.of
                         << "  " << part.explanation << "\n";
        }
        if (!heatmapDir.empty()) {
            std::size_t written = 0;
            // Refused labels have no heat map, so this count can be smaller than the number of
            // labels checked.
            for (const auto& c : all) written += c.heatmap.empty() ? 0 : 1;
            out_ << "heat maps: " << written << (written == 1 ? " picture" : " pictures") << " in " << heatmapDir
                 << " (NAME.png)\n";
        }
        std::vector<std::string> below;
        for (const auto& c : all)
            if (c.score.score < minScore) below.push_back(c.name);
        out_ << all.size() << (all.size() == 1 ? " label" : " labels") << " checked: ";
        if (below.empty()) {
            out_ << (all.size() == 1 ? "it scores" : "all score") << " at least " << minScore << "\n";
        } else {
            out_ << below.size() << " below " << minScore << ":";
            for (std::size_t i = 0; i < below.size(); ++i) out_ << (i ? ", " : " ") << below[i];
            out_ << "\n";
        }
        out_.flush();
    }

private:
    // Text wider than its column is returned whole: a long value pushes the rest of the row to the
    // right but loses nothing.
    static std::string pad(const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }
    static std::string lpad(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
    void row(const std::string& name, const std::string& score, const std::string& features, const std::string& acquired,
             const std::string& repeats, const std::string& contrast, const std::string& nearest) {
        out_ << pad(name, width_) << "  " << lpad(score, 5) << "  " << pad(features, 9) << "  " << lpad(acquired, 8) << "  "
             << lpad(repeats, 7) << "  " << lpad(contrast, 8) << "  " << nearest << "\n";
        // Flushed per row so that a person sees each label as soon as its check is done.
        out_.flush();
    }
    std::ostream& out_;
    std::size_t width_;
};

// A database of the labels of `base` but those named in `leftOut`, rebuilt
// from their reference images.
vision::LabelDatabase without(const vision::LabelDatabase& base, const std::set<std::string>& leftOut) {
    // Starts from the options of base so that scores from both databases compare. The first
    // pyramid level serves as the reference image, and width, path and diameter are carried over
    // with it.
    vision::LabelDatabase db(base.options());
    for (const auto& label : base.labels())
        if (!leftOut.count(label.name))
            db.addLabel(label.name, label.pyramid.front(), label.widthMetres, label.path, label.diameterMetres);
    return db;
}

// Checks the label `in` of `db`; `before`, for a new label, is the database
// without it, to tell what it does to its nearest neighbour.
Checked check(const vision::LabelDatabase& db, const vision::LabelDatabase* before, const Input& in) {
    Checked c;
    c.name = in.name;
    c.path = in.path;
    // The database is asked by name, so in must already have been offered to db. An index below 0
    // is the one case that reads in.grey, which is why loaded labels can come without it.
    const int index = db.find(in.name);
    if (index < 0) {  // refused by the database; its image was read with the inputs
        c.score = vision::scoreRefusedLabel(refusal(in.name, in.grey), vision::localContrast(in.grey));
    } else {
        const vision::LabelQualityOptions options;
        vision::LabelQuality q = vision::assessLabel(db, static_cast<std::size_t>(index), options);
        if (before) vision::measureImpact(*before, db, q, options);
        c.score = vision::scoreLabel(q);
        c.quality = std::move(q);
    }
    // Name problems are added as warnings after scoring: they show in the report but change
    // neither the score nor the exit code.
    for (const auto& problem : app::labelNameProblems(in.name)) c.score.warnings.push_back(problem);
    return c;
}

// Writes the heat map of `c`, checked in `db`, into `dir` and names it in `c.heatmap`.
bool writeHeatmap(Checked& c, const Input& in, const vision::LabelDatabase& db, const std::string& dir) {
    // Set before anything is written, because the caller names this path in its error message when
    // the function returns false.
    c.heatmap = (fs::path(dir) / (c.name + ".png")).string();
    // Needs a label that db holds: find() gives -1 for others, which the cast would turn into a
    // huge index. The caller ensures this by testing c.quality, which check() sets only for a
    // label it found.
    const vision::ReferenceLabel& reference = db.label(static_cast<std::size_t>(db.find(c.name)));
    cv::Mat picture = in.image;
    try {
        // Labels taken from the folder arrive without a colour picture, so it is read here. If the
        // file gives none, the database's own reference image is drawn on instead.
        if (picture.empty()) picture = vision::readImage(in.path, vision::ImageColour::Bgr);
        if (picture.empty()) picture = reference.pyramid.front();
        return writeBgrPng(c.heatmap, vision::drawHeatmap(picture, reference, *c.quality, c.score.score));
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace

// Nothing is scored until the given images, the heat map folder and the labels folder have passed
// their tests. After that only a heat map that cannot be written stops the run early.
int runLabelCheckCommand(const LabelCheckOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::vector<Input> inputs;
    try {
        if (options.labelsDir.empty() || !fs::is_directory(options.labelsDir, ec))
            throw BadInput("labels folder '" + options.labelsDir + "' does not exist");
        if (options.minScore < 0 || options.minScore > 100) throw BadInput("--min-score must be from 0 to 100");
        // Every input is read before the (slower) checks start.
        std::map<std::string, std::string> seen;
        for (const auto& path : options.images) {
            Input in = readInput(path);
            // emplace keeps the first entry, so it->second is the earlier path. "a/X.png" and
            // "b/X.jpg" clash because both are named X and would share one heat map file.
            const auto [it, fresh] = seen.emplace(in.name, path);
            if (!fresh) throw BadInput("images '" + it->second + "' and '" + path + "' are both named '" + in.name + "'");
            inputs.push_back(std::move(in));
        }
        prepareHeatmapDir(options);
    } catch (const BadInput& e) {
        err << "label-check: " << e.message << "\n";
        return 2;
    }

    const vision::LabelDatabase base = vision::LabelDatabase::loadFolder(options.labelsDir);
    std::set<std::string> refusedInFolder;
    std::vector<Input> folderRefused;  // files of the folder the database left out, checked when no image is given
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(options.labelsDir, ec))
        if (entry.is_regular_file(ec) && vision::LabelDatabase::isImageFile(entry.path().string())) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the messages and the order of reading the same
    // on each run.
    std::sort(files.begin(), files.end());
    try {
        // Two images of one name (X.png and X.jpg): which is the label?
        std::map<std::string, fs::path> byName;
        for (const auto& file : files)
            if (const auto [it, fresh] = byName.emplace(file.stem().string(), file); !fresh)
                throw BadInput("images '" + it->second.string() + "' and '" + file.string() + "' in the labels folder are both named '" +
                               it->first + "'");
        for (const auto& file : files) {
            const std::string name = file.stem().string();
            // A file whose name the database does not hold was left out of it. It is read here
            // because check() needs its grey picture to find the reason; if it cannot be read, the
            // run ends with 2.
            if (base.find(name) >= 0 || refusedInFolder.count(name)) continue;
            refusedInFolder.insert(name);
            folderRefused.push_back(readInput(file.string()));
        }
    } catch (const BadInput& e) {
        err << "label-check: " << e.message << "\n";
        return 2;
    }
    // With no images given, a refused label gets its own row with the reason, so its warning is
    // held back here. The match relies on the warning starting with "reference image 'NAME'". With
    // images given, all warnings are printed.
    for (const auto& w : base.warnings()) {
        bool reported = false;
        if (inputs.empty())
            for (const auto& name : refusedInFolder) reported = reported || w.rfind("reference image '" + name + "'", 0) == 0;
        if (!reported) err << "label-check: warning: " << w << "\n";
    }
    if (inputs.empty() && base.empty() && folderRefused.empty()) {
        err << "label-check: labels folder '" << options.labelsDir << "' holds no label images\n";
        return 2;
    }

    // What is checked, in order: the given images, or every label of the folder.
    const bool newLabels = !inputs.empty();
    std::vector<Input> toCheck;
    if (newLabels) {
        toCheck = inputs;
    } else {
        for (const auto& label : base.labels()) toCheck.push_back({label.name, label.path, cv::Mat(), cv::Mat()});
        for (auto& in : folderRefused) toCheck.push_back(in);
        // Loaded and refused labels come from two lists; sorting by path merges them into the
        // folder's order.
        std::sort(toCheck.begin(), toCheck.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
    }

    std::size_t nameWidth = 0;
    for (const auto& in : toCheck) nameWidth = std::max(nameWidth, in.name.size());
    // Either table may be absent: with json set and tableOnErr clear there is none, and the loops
    // over both skip the empty ones.
    std::optional<Table> tableOut, tableErr;
    if (!options.json) tableOut.emplace(out, nameWidth);
    if (options.tableOnErr) tableErr.emplace(err, nameWidth);
    for (auto* t : {&tableOut, &tableErr})
        if (*t) (*t)->header();

    std::vector<Checked> results;
    int exitCode = 0;
    for (const auto& in : toCheck) {
        // A new image is checked against the folder's labels alone, in place
        // of the label of the same name if there is one.
        std::optional<vision::LabelDatabase> rest, with;
        const vision::LabelDatabase* db = &base;
        const vision::LabelDatabase* before = nullptr;
        if (newLabels) {
            const int old = base.find(in.name);
            // A copy is needed only when the folder already has a label of this name; otherwise
            // base is itself the state before the new label.
            if (old >= 0) rest = without(base, {in.name});
            before = rest ? &*rest : &base;
            with = without(base, {in.name});
            // A new version keeps the printed width of the label it replaces; a name new to the
            // folder gets the default width.
            const double width = old >= 0 ? base.label(static_cast<std::size_t>(old)).widthMetres : base.options().defaultWidthMetres;
            // On the bottle --diameter gives, else the one labels.json gives its name.
            const double diameter = options.diameterMetres >= 0 ? options.diameterMetres
                                                                : vision::LabelDatabase::bottleDiameterFor(options.labelsDir, in.name);
            with->addLabel(in.name, in.grey, width, in.path, diameter);  // a refused image is reported with its reason
            with->prepare();
            db = &*with;
        }
        Checked c = check(*db, before, in);
        // A refused label is passed over, having no measures to draw. A failed write ends the run
        // at once, after the lines of earlier labels have already gone out.
        if (!options.heatmapDir.empty() && c.quality && !writeHeatmap(c, in, *db, options.heatmapDir)) {
            err << "label-check: heat map '" << c.heatmap << "' cannot be written\n";
            return 2;
        }
        if (options.json) engine::writeJsonLine(out, checkedJson(c, options.minScore));
        for (auto* t : {&tableOut, &tableErr})
            if (*t) (*t)->add(c);
        // Set here and not reset by later labels, so a single low score decides the exit code.
        if (c.score.score < options.minScore) exitCode = 1;
        results.push_back(std::move(c));
    }
    for (auto* t : {&tableOut, &tableErr})
        if (*t) (*t)->footer(results, options.minScore, options.heatmapDir);
    out.flush();
    return exitCode;
}
