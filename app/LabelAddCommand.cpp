/*
 * Adds a picture to the user's labels folder or takes one out, keeping the image files and the
 * stored list in step. Adding first refuses bad arguments, then stages a copy in a temporary
 * folder and runs the label check on it; only after that does it move the image in and write the
 * list. Both commands return 0 when done and 2 for bad input or a file error; adding also returns
 * 1 when the name rules or the score turn the label down, which force overrides.
 */
#include "app/LabelAddCommand.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "app/LabelCheckCommand.h"
#include "app/LabelNameRules.h"
#include "app/ProjectFolder.h"
#include "app/UserLabels.h"
#include "app/live/PlayOptions.h"
#include "platform/tracking/vision/ImageFile.h"
#include "platform/tracking/vision/LabelDatabase.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// A label's name becomes a file name and a scene node's name: letters,
// digits, '_' and '-' only, so it can name nothing else.
bool plainName(const std::string& name) {
    // Counts bytes, from 1 to 64. The lambda takes unsigned char because std::isalnum is undefined
    // for the negative values a plain char can hold.
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// "Photo.JPG" gives ".jpg", so adding a label again from a file spelled either way leads to the
// same stored file name.
std::string lowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Rounds to a tenth of a centimetre: 0.074 gives 74, then "7.4 cm", and 0.08 gives "8 cm".
std::string centimetres(double metres) {
    std::ostringstream text;
    text << std::round(metres * 1000) / 10 << " cm";
    return text.str();
}

fs::path dataFolder(const std::string& dataDir) { return dataDir.empty() ? fs::path(live::defaultDataDir()) : fs::path(dataDir); }

// A temporary folder removed when it goes out of scope.
struct TemporaryFolder {
    fs::path path;
    // create_directory returns false for a folder that already exists, and the loop then tries the
    // next number. Only a folder made here is stored, so the destructor cannot delete another one;
    // path stays empty if all tries fail, and the caller must test it.
    explicit TemporaryFolder(const fs::path& parent) {
        std::error_code ec;
        for (int i = 0; i < 100 && path.empty(); ++i) {
            fs::path candidate = parent / (".label-add-" + std::to_string(::getpid()) + "-" + std::to_string(i));
            if (fs::create_directory(candidate, ec)) path = candidate;
        }
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

int runLabelAddCommand(const LabelAddOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const fs::path image(options.image);
    if (!fs::is_regular_file(image, ec)) {
        err << "label-add: image '" << options.image << "' does not exist\n";
        return 2;
    }
    const std::string name = options.name.empty() ? image.stem().string() : options.name;
    if (!plainName(name)) {
        err << "label-add: '" << name << "' cannot name a label: use letters, digits, '_' and '-' (as in Morvena_Ombrix)\n";
        return 2;
    }
    if (!vision::LabelDatabase::isImageFile(image.string())) {
        err << "label-add: '" << options.image << "' is not a PNG, JPEG, BMP, WebP or TIFF image\n";
        return 2;
    }
    // NaN compares false with both bounds and would slip through them, hence the isfinite test.
    if (!std::isfinite(options.widthMetres) || options.widthMetres < 0.01 || options.widthMetres > 1) {
        err << "label-add: --width is the printed width in metres, from 0.01 to 1 (8 cm is 0.08)\n";
        return 2;
    }
    if (const auto& d = options.diameterMetres) {
        if (!std::isfinite(*d) || *d < 0.01 || *d > 0.5) {
            err << "label-add: --diameter is the bottle's diameter in metres, from 0.01 to 0.5 (7.4 cm is 0.074)\n";
            return 2;
        }
        // A label can go round the bottle once at most: 0.074 across gives about 0.232, so a width
        // of 0.23 passes and 0.24 is refused.
        if (options.widthMetres > std::numbers::pi * *d) {
            err << "label-add: a label " << centimetres(options.widthMetres) << " wide is longer than the way round a bottle "
                << centimetres(*d) << " across\n";
            return 2;
        }
    }
    // Decoded for two reasons: to prove the file readable, whether failure comes as an exception
    // or an empty picture, and for the proportions that give the label's height.
    cv::Mat picture;
    try {
        picture = vision::readImage(image.string(), vision::ImageColour::Bgr);
    } catch (const cv::Exception&) {
        picture.release();
    }
    if (picture.empty()) {
        err << "label-add: image '" << options.image << "' cannot be read\n";
        return 2;
    }
    const fs::path shipped = options.shippedLabelsDir.empty() ? fs::path(projectSourceDir()) / "assets/labels"
                                                              : fs::path(options.shippedLabelsDir);
    // Compares names without their extensions, so a shipped PNG also blocks a new JPEG of that
    // name. Force does not override this. If the folder cannot be opened, the loop has no entries.
    for (const auto& entry : fs::directory_iterator(shipped, ec))
        if (entry.path().stem() == name && vision::LabelDatabase::isImageFile(entry.path().string())) {
            err << "label-add: the app ships a label named " << name << "; give the new one another name (--name)\n";
            return 2;
        }
    // With force the problems are neither printed nor counted.
    if (const auto problems = labelNameProblems(name); !problems.empty() && !options.force) {
        for (const auto& p : problems) err << "label-add: " << name << ": " << p << "\n";
        err << "label-add: " << name << " is not added: the app would not register it as its name says (--force adds it anyway)\n";
        return 1;
    }

    const fs::path folder = userLabelsFolder(dataFolder(options.dataDir));
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        err << "label-add: cannot make the labels folder " << folder.string() << "\n";
        return 2;
    }
    // The check sees the image under the name it will have.
    TemporaryFolder staging(folder);
    if (staging.path.empty()) {
        err << "label-add: cannot write in the labels folder " << folder.string() << "\n";
        return 2;
    }
    const std::string file = name + lowerExtension(image);
    const fs::path staged = staging.path / file;
    fs::copy_file(image, staged, ec);
    if (ec) {
        err << "label-add: cannot copy the image into " << folder.string() << ": " << ec.message() << "\n";
        return 2;
    }
    LabelCheckOptions check;
    check.labelsDir = shipped.string();
    check.images = {staged.string()};
    check.minScore = options.minScore;
    check.diameterMetres = options.diameterMetres.value_or(0.0);  // checked on its bottle
    check.json = false;
    std::ostringstream table, checkErr;
    // A result of 2 means the check itself failed and always stops here; 1 means a score below the
    // minimum, which force overrides. The table is printed in every case.
    const int checked = runLabelCheckCommand(check, table, checkErr);
    out << table.str();
    if (checked == 2) {
        err << "label-add: " << checkErr.str();
        return 2;
    }
    if (checked == 1 && !options.force) {
        err << "label-add: " << name << " scores below " << options.minScore
            << ": the app would not find it reliably; it is not added (--force adds it anyway)\n";
        return 1;
    }

    std::string error;
    std::vector<UserLabel> labels = readUserLabels(folder, error);
    if (!error.empty()) {
        err << "label-add: " << error << "\n";
        return 2;
    }
    // The height follows from the picture's proportions: 1000 by 500 pixels at a width of 0.08
    // gives 0.04. The columns are not zero, since an empty picture was refused above.
    UserLabel label{name, file, options.widthMetres,
                    options.widthMetres * static_cast<double>(picture.rows) / static_cast<double>(picture.cols),
                    options.diameterMetres};
    std::string replacedFile;
    auto same = std::find_if(labels.begin(), labels.end(), [&](const UserLabel& l) { return l.name == name; });
    const bool replacing = same != labels.end();
    if (replacing) {
        // The names are equal, so the files can differ only in extension, as when a .jpg replaces
        // a .png. If they are the same, the rename overwrites the old image and nothing may be
        // deleted afterwards.
        if (same->file != file) replacedFile = same->file;
        *same = label;
    } else {
        labels.push_back(label);
    }
    // The staging folder lies inside the labels folder, so this is a move within one directory
    // tree, not a second copy. It comes before the list is written: if it fails, the stored list
    // is unchanged.
    fs::rename(staged, folder / file, ec);
    if (ec) {
        err << "label-add: cannot put the image into " << folder.string() << ": " << ec.message() << "\n";
        return 2;
    }
    if (std::string e = writeUserLabels(folder, labels); !e.empty()) {
        err << "label-add: " << e << "\n";
        return 2;
    }
    // Waits until the new list is written, as the old list still names this file.
    if (!replacedFile.empty()) fs::remove(folder / replacedFile, ec);
    out << "label-add: " << (replacing ? "replaced " : "added ") << name << " (" << centimetres(options.widthMetres)
        << " wide" << (options.diameterMetres ? " on a bottle " + centimetres(*options.diameterMetres) + " across" : std::string())
        << ") in " << folder.string() << "; the app knows it from its next start\n";
    return 0;
}

// Works from the stored list alone: an image that merely lies in the folder is not a label and
// cannot be removed by name.
int runLabelRemoveCommand(const std::string& name, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    const fs::path folder = userLabelsFolder(dataFolder(dataDir));
    std::string error;
    std::vector<UserLabel> labels = readUserLabels(folder, error);
    if (!error.empty()) {
        err << "label-remove: " << error << "\n";
        return 2;
    }
    auto it = std::find_if(labels.begin(), labels.end(), [&](const UserLabel& l) { return l.name == name; });
    if (it == labels.end()) {
        err << "label-remove: no label named '" << name << "' was added";
        if (labels.empty()) err << " (none was)";
        else {
            err << " (added:";
            for (const UserLabel& l : labels) err << " " << l.name;
            err << ")";
        }
        err << "\n";
        return 2;
    }
    // Copied out first, because erase makes the iterator invalid.
    const std::string file = it->file;
    labels.erase(it);
    // The list goes first: if writing it fails, the image is still there for the entry that names
    // it.
    if (std::string e = writeUserLabels(folder, labels); !e.empty()) {
        err << "label-remove: " << e << "\n";
        return 2;
    }
    std::error_code ec;
    // The result is not looked at, so an image that is already gone does not stop the removal.
    fs::remove(folder / file, ec);
    out << "label-remove: removed " << name << " from " << folder.string() << "\n";
    return 0;
}

}  // namespace app
