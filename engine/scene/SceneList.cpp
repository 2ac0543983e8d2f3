/*
 * Reads the build's list of scene files and gives a world a loader that finds them by index. Paths
 * are stored joined to the project folder, and a scene's index is its position in that list.
 * install copies the list into the loader, so changes such as setFirst must come before it to have
 * an effect.
 */
#include "engine/scene/SceneList.h"

#include <system_error>

#include "engine/CheckedFile.h"
#include "engine/DebugLog.h"
#include "engine/JsonInput.h"
#include "engine/SceneFile.h"
#include "engine/ValueJson.h"
#include "engine/World.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Form used to compare paths: two spellings of one file give the same key, and the file need not
// exist.
fs::path key(const fs::path& p) {
    std::error_code ec;
    fs::path k = fs::weakly_canonical(p, ec);
    return ec ? fs::absolute(p, ec).lexically_normal() : k;
}
}  // namespace

// A file that cannot be read or parsed, or is not a list, gives an empty SceneList and one error.
SceneList SceneList::read(const fs::path& buildFile, const fs::path& projectDir, std::vector<std::string>& errors) {
    SceneList list;
    std::string text;
    if (std::string why = readCheckedFile(buildFile, kMegabyte, text); !why.empty()) {
        errors.push_back(buildFile.generic_string() + ": cannot open the scene list" +
                         (why == "does not exist" ? "" : " (it " + why + ")"));
        return list;
    }
    JsonInput parsed = parseJsonInput(text);
    if (!parsed.ok()) {
        errors.push_back(buildFile.generic_string() + ":" + std::to_string(parsed.line) + ":" +
                         std::to_string(parsed.column) + ": " + parsed.error);
        return list;
    }
    const nlohmann::json& v = parsed.value;
    if (!v.is_array()) {
        errors.push_back(buildFile.generic_string() + ": expected a list of scene files, e.g. [\"scenes/main.json\"]");
        return list;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string() || v[i].get_ref<const std::string&>().empty()) {
            errors.push_back(buildFile.generic_string() + ": [" + std::to_string(i) + "]: expected a scene file path, got " +
                             describe(v[i]));
            continue;
        }
        list.files_.push_back((projectDir / v[i].get<std::string>()).lexically_normal());
    }
    return list;
}

// Both sides go through key(), so a relative path matches its absolute form. A file listed twice
// gives the lower index.
int SceneList::indexOf(const fs::path& file) const {
    const fs::path wanted = key(file);
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (key(files_[i]) == wanted) return static_cast<int>(i);
    return -1;
}

// Replaces entry 0 rather than inserting before it, so the other scenes keep their indexes.
void SceneList::setFirst(const fs::path& file) {
    if (files_.empty()) files_.push_back(file);
    else files_[0] = file;
}

void SceneList::install(World& world, fs::path displayRoot, ErrorReport report, AfterLoad afterLoad) const {
    // The loader owns copies of all it needs and may outlive this SceneList.
    world.setSceneLoader([files = files_, displayRoot = std::move(displayRoot), report = std::move(report),
                          afterLoad = std::move(afterLoad)](World& w, int index) {
        auto say = [&](const std::string& text) {
            if (report) report(text);
            else w.log().error(text);
        };
        if (index < 0 || index >= static_cast<int>(files.size())) {
            say("no scene at build index " + std::to_string(index) + " (the build has " +
                std::to_string(files.size()) + ")");
            return false;
        }
        SceneLoadResult result = SceneFile::load(w, files[static_cast<std::size_t>(index)], displayRoot);
        for (const std::string& e : result.errors) say(e);
        // Runs only after a successful load; its errors are reported but do not turn the result
        // into a failure.
        if (result.ok && afterLoad)
            for (const std::string& e : afterLoad(w, index)) say(e);
        return result.ok;
    });
}

}  // namespace engine
