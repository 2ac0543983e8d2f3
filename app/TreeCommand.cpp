// `quelvaro tree`: loads a scene and prints one JSON line per node, depth
// first. The scene's own log lines go to standard error.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/JsonLine.h"
#include "engine/Layers.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace app {
namespace {

void printNode(const engine::Node& node, std::ostream& out) {
    engine::JsonLine line;
    line["path"] = node.path();
    line["active"] = node.activeSelf();
    line["activeInHierarchy"] = node.activeInHierarchy();
    std::string_view layer = engine::Layers::layerToName(node.layer());
    line["layer"] = layer.empty() ? engine::JsonLine(node.layer()) : engine::JsonLine(std::string(layer));
    line["components"] = engine::JsonLine::array();
    for (const auto& c : node.components())
        if (!c->isDestroyed()) line["components"].push_back(c->typeName());
    engine::writeJsonLine(out, line);
    for (const engine::Node* child : node.children())
        if (!child->isDestroyed()) printNode(*child, out);
}

}  // namespace

int printTree(const RunnerOptions& options, std::ostream& out, std::ostream& err) {
    RunnerOptions quiet = options;
    quiet.textLog = true;
    // The tree of the app is the main scene's (the start-up scene only loads it).
    if (quiet.scene.empty()) quiet.scene = (std::filesystem::path(projectSourceDir()) / "scenes/main.json").string();
    Runner runner(quiet, err, err);
    if (!runner.start()) return 2;
    for (const engine::Node* root : runner.world().roots())
        if (!root->isDestroyed()) printNode(*root, out);
    return 0;
}

void addTreeCommand(CLI::App& cli, int& exitCode) {
    auto options = std::make_shared<RunnerOptions>();
    CLI::App* tree = cli.add_subcommand("tree", "Print the nodes of a scene, one JSON line each");
    tree->add_option("--scene", options->scene, "Scene file (default: scenes/main.json)");
    tree->callback([options, &exitCode] { exitCode = printTree(*options, std::cout, std::cerr); });
}

}  // namespace app
