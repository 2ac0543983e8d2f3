// Labels a person added with `quelvaro label-add`, kept in the labels folder
// of the app's data folder (DATA/labels): each label's image, its entry in
// labels.json (printed width, bottle diameter) and its label-target node in
// labels.scene.json. The live app merges them with the labels it ships: the
// recogniser learns their images, and their nodes join the scene's /Labels,
// so the label manager registers them with their range like the others.
// Used by the runner (scene loads), the live loop (label database) and the
// label-add and label-remove commands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

struct UserLabel {
    std::string name;
    std::string file;                  // image file name in the folder
    double widthMetres = 0.08;
    double heightMetres = 0.1;         // the width times the image's aspect
    std::optional<double> diameterMetres;  // the bottle's, for a label wrapped round it
};

// DATA/labels.
std::filesystem::path userLabelsFolder(const std::filesystem::path& dataDir);

// The labels of `folder`'s labels.scene.json (none when the folder or the
// file is missing); a damaged file is an error in `error`.
std::vector<UserLabel> readUserLabels(const std::filesystem::path& folder, std::string& error);

// Writes labels.json and labels.scene.json of `folder` for `labels`, each
// through a temporary file renamed over the old one; "" or the error.
std::string writeUserLabels(const std::filesystem::path& folder, const std::vector<UserLabel>& labels);

// After a scene load: puts the label-target nodes of `folder` under the
// scene's /Labels, when the scene has one and the folder holds labels.
// Returns the errors (a damaged file, a name the scene already has).
std::vector<std::string> addUserLabelTargets(engine::World& world, const std::filesystem::path& folder);

}  // namespace app
