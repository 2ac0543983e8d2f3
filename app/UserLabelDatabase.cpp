/*
 * Adds a folder's labels to a database that is already loaded, changing it in place. A label whose
 * name is taken or whose image cannot be read becomes a warning and the loop goes on, so it does
 * not keep the others out.
 */
#include "app/UserLabelDatabase.h"


#include "app/UserLabels.h"
#include "platform/tracking/vision/ImageFile.h"
#include "platform/tracking/vision/LabelDatabase.h"

namespace app {

std::vector<std::string> addUserLabels(vision::LabelDatabase& db, const std::filesystem::path& folder) {
    std::vector<std::string> warnings;
    std::string error;
    const std::vector<UserLabel> labels = readUserLabels(folder, error);
    if (!error.empty()) warnings.push_back("added labels: " + error);
    // Also taken for a damaged file, for which readUserLabels returns no labels; `db` is then left
    // as it was.
    if (labels.empty()) return warnings;
    for (const UserLabel& label : labels) {
        const std::string path = (folder / label.file).string();
        if (db.find(label.name) >= 0) {
            warnings.push_back("added label '" + label.name + "' (" + path + ") has the name of a shipped label; left out");
            continue;
        }
        cv::Mat grey;
        try {
            grey = vision::readImage(path, vision::ImageColour::Grey);
        } catch (const cv::Exception&) {
            // Makes a decoding exception look like an unreadable file, so the test below handles
            // both.
            grey.release();
        }
        if (grey.empty()) {
            warnings.push_back("added label '" + label.name + "': its image " + path + " cannot be read; left out");
            continue;
        }
        // A label without a diameter is passed as 0.0.
        db.addLabel(label.name, grey, label.widthMetres, path, label.diameterMetres.value_or(0.0));
    }
    db.prepare();
    return warnings;
}

}  // namespace app
