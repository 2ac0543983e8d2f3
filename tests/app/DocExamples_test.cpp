// Every scene shown in the docs loads: each ```json block of docs/*.md that
// is a scene (it has "nodes") is written into a copy of the project's
// layout (scenes/, with assets/ and docs/ beside it) and loaded with the
// app's component types, so an example that drifts from the code fails here.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "engine/SceneFile.h"
#include "engine/World.h"
#include "experience/QuelvaroEvents.h"
#include "platform/tween/TweenService.h"

namespace fs = std::filesystem;

namespace {

// The page and line locate a block for the failure trace; the line is that of the block's first
// text, not of its fence.
struct Example {
    std::string page;
    int line = 0;
    std::string text;
};

// Reads each page line by line, switching between inside and outside a block. Only files directly
// in the folder are read, in no fixed order.
std::vector<Example> sceneExamples(const fs::path& docs) {
    std::vector<Example> found;
    for (const auto& entry : fs::directory_iterator(docs)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        std::string line, block;
        int lineNumber = 0, start = 0;
        bool inside = false;
        while (std::getline(in, line)) {
            ++lineNumber;
            // A match at position 0 is a prefix test, so an indented fence opens no block.
            if (!inside && line.rfind("```json", 0) == 0) {
                inside = true;
                start = lineNumber + 1;
                block.clear();
            } else if (inside && line.rfind("```", 0) == 0) {
                inside = false;
                // With exceptions off, text that does not parse gives a discarded value, which is
                // no object, so the block is passed over like a fragment without nodes.
                nlohmann::json value = nlohmann::json::parse(block, nullptr, false);
                if (value.is_object() && value.contains("nodes"))
                    found.push_back({entry.path().filename().string(), start, block});
            } else if (inside) {
                block += line + "\n";
            }
        }
    }
    return found;
}

}  // namespace

TEST(DocExamples, EverySceneInTheDocsLoads) {
    const fs::path source = QUELVARO_SOURCE_DIR;
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path project = fs::temp_directory_path() / ("doc_examples_" + std::to_string(::getpid()));
    fs::remove_all(project);
    fs::create_directories(project / "scenes");
    for (const char* folder : {"assets", "docs"}) fs::create_directory_symlink(source / folder, project / folder);
    fs::create_directory_symlink(source / "scenes/main", project / "scenes/main");

    const std::vector<Example> examples = sceneExamples(source / "docs");
    EXPECT_FALSE(examples.empty()) << "the scene format page shows an example scene";
    for (const Example& e : examples) {
        SCOPED_TRACE(e.page + ":" + std::to_string(e.line));
        const fs::path file = project / "scenes" / ("example-" + std::to_string(e.line) + ".json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load reads it.
        std::ofstream(file) << e.text;
        quelvaro::QuelvaroEvents::Reset();
        engine::World world;
        app::registerAppTypes(world.types());
        tween::TweenService::install(world);
        const engine::SceneLoadResult r = engine::SceneFile::load(world, file, project);
        std::ostringstream errors;
        for (const std::string& error : r.errors) errors << error << "\n";
        EXPECT_TRUE(r.ok) << errors.str();
    }
    quelvaro::QuelvaroEvents::Reset();
    // Removes the links to the source folders without following them, so the real assets and docs
    // stay.
    fs::remove_all(project);
}
