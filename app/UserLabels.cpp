/*
 * Keeps a person's labels in two files of one folder, both written by writeUserLabels from the
 * same list. readUserLabels takes the labels back from labels.json alone, while labels.scene.json
 * is derived from them and is only loaded into a world by addUserLabelTargets. A change to the
 * labels therefore means reading the list, altering it and writing all of it again. The image
 * files are named here but neither read nor written.
 */
#include "app/UserLabels.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Node.h"
#include "engine/SceneFile.h"
#include "engine/World.h"

namespace app {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kLabelsFile = "labels.json";
constexpr const char* kSceneFile = "labels.scene.json";

// The label-target node the shipped labels have, sized to the label.
json labelTargetNode(const UserLabel& label, std::size_t index) {
    // The index spreads the nodes along x so that they do not share a place: index 0 is at 0,
    // index 2 at 0.6.
    return {{"name", label.name},
            {"position", {0.3 * static_cast<double>(index), 0, 1.2}},
            {"components",
             {{{"type", "LabelTarget"}},
              {{"type", "LabelMask"}},
              {{"type", "MeshRenderer"},
               {"enabled", false},
               {"fields",
                {{"shape", "quad"},
                 {"size", {label.widthMetres, label.heightMetres, 1}},
                 {"sharedMaterial", {{"color", {1, 1, 1, 0}}}}}}},
              {{"type", "LabelTargetHandlerWithController"}}}}};
}

// Returns "" on success. The old file is replaced only by the rename, so a failed write leaves it
// as it was.
std::string writeReplacing(const fs::path& file, const std::string& text) {
    const fs::path temporary = file.string() + ".new";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc | std::ios::binary);
        out << text;
        // Flushing pushes out buffered text, so a full disk shows up here. A file that could not
        // be opened is caught here too, as the stream is already in a failed state.
        if (!out.flush()) return "cannot write " + temporary.string();
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) return "cannot replace " + file.string() + ": " + ec.message();
    return {};
}

}  // namespace

fs::path userLabelsFolder(const fs::path& dataDir) { return dataDir / "labels"; }

std::vector<UserLabel> readUserLabels(const fs::path& folder, std::string& error) {
    // Cleared first so that the caller can tell the two empty results apart: a missing file leaves
    // `error` empty, a damaged one fills it.
    error.clear();
    std::vector<UserLabel> labels;
    std::error_code ec;
    const fs::path file = folder / kLabelsFile;
    if (!fs::is_regular_file(file, ec)) return labels;
    std::ifstream in(file);
    json root;
    try {
        root = json::parse(in);
    } catch (const json::exception& e) {
        error = file.string() + ": not valid JSON (" + e.what() + ")";
        return {};
    }
    if (!root.is_object()) {
        error = file.string() + ": not a JSON object of labels";
        return {};
    }
    // The JSON library keeps object keys sorted, so labels come back in name order and not in the
    // order they were written.
    for (const auto& [name, entry] : root.items()) {
        UserLabel label;
        label.name = name;
        try {
            label.widthMetres = entry.at("width").get<double>();
            // `value` uses its default only when the key is missing: a width of 0.08 alone gives a
            // height of 0.1, and a label "red" gets the file red.png. A key of the wrong type
            // throws.
            label.heightMetres = entry.value("height", label.widthMetres * 1.25);
            label.file = entry.value("file", name + ".png");
            if (entry.contains("diameter")) label.diameterMetres = entry.at("diameter").get<double>();
        } catch (const json::exception&) {
            error = file.string() + ": label '" + name + "' needs a numeric \"width\"";
            // One bad entry drops the labels already read too, so the caller gets either the full
            // list or none.
            return {};
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

std::string writeUserLabels(const fs::path& folder, const std::vector<UserLabel>& labels) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot make the folder " + folder.string() + ": " + ec.message();
    json entries = json::object(), nodes = json::array();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const UserLabel& label = labels[i];
        json entry = {{"width", label.widthMetres}, {"height", label.heightMetres}, {"file", label.file}};
        if (label.diameterMetres) entry["diameter"] = *label.diameterMetres;
        // Entries are keyed by name while nodes are simply appended, so the names in `labels` must
        // be unique for the two files to match.
        entries[label.name] = entry;
        nodes.push_back(labelTargetNode(label, i));
    }
    // The scene file first: a label in labels.json is one the recogniser
    // finds, and it must have its node by then.
    if (std::string e = writeReplacing(folder / kSceneFile, json{{"nodes", nodes}}.dump(2) + "\n"); !e.empty()) return e;
    // Reached only once the scene file is in place. If this write fails, the old labels.json stays
    // beside the new scene file.
    return writeReplacing(folder / kLabelsFile, entries.dump(2) + "\n");
}

std::vector<std::string> addUserLabelTargets(engine::World& world, const fs::path& folder) {
    engine::Node* labels = world.find("/Labels");
    std::error_code ec;
    const fs::path file = folder / kSceneFile;
    // A scene without /Labels and a folder without the file are both normal, so no error is
    // returned.
    if (!labels || !fs::is_regular_file(file, ec)) return {};
    engine::SceneLoadResult result = engine::SceneFile::load(world, file, folder);
    std::vector<std::string> errors;
    for (const std::string& e : result.errors) errors.push_back("the added labels: " + e);
    for (engine::Node* node : result.roots) {
        // Tested while the node is still a root of its own, so it cannot find itself. Nodes moved
        // under /Labels earlier in this loop do count, so a repeated name is left out as well.
        if (labels->find(node->name())) {
            errors.push_back("the added label " + node->name() + " has the name of a label the app ships; it is left out");
            world.destroy(node);
            continue;
        }
        node->setParent(labels, false);
    }
    return errors;
}

}  // namespace app
