// The runner's script commands, by name. Each feature's file (tracking,
// permissions, light sensor, frames, ...) adds its commands in one function;
// scriptCommands() makes the table from all of them at first use, so the
// runner itself knows none of them by name.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
class Node;
}  // namespace engine

namespace app {

// What a running command may use.
class RunContext {
public:
    RunContext(engine::World& world, std::ostream& out) : world_(world), out_(out) {}
    virtual ~RunContext() = default;
    engine::World& world() { return world_; }
    // Prints one JSON line on the runner's output, keys in the order they were added.
    // The line is built with engine/JsonLine.h.
    void printLine(const nlohmann::ordered_json& line);
    // The node at `path`; throws std::runtime_error naming the path if there is none.
    engine::Node& node(const std::string& path);
    // The frames a command waits for (`frames`, `wait`), run by the runner
    // after the command returns and before the next line: `count` frames,
    // or frames until `done()` says true (asked before each frame).
    void waitFrames(int count) { framesLeft_ = count; }
    void waitUntil(std::function<bool()> done) { until_ = std::move(done); }
    // Whether the running wait needs a further frame; the runner calls
    // frameRan() after running it.
    bool waiting() const { return framesLeft_ > 0 || (until_ && !until_()); }
    void frameRan() {
        if (framesLeft_ > 0) --framesLeft_;
    }
    void endWait() {
        framesLeft_ = 0;
        until_ = nullptr;
    }

    // The running command's line as written, and which of its arguments
    // were written in double quotes (a quoted "true" is a text).
    const std::string& lineText() const { return lineText_; }
    bool quoted(std::size_t arg) const { return arg < quoted_.size() && quoted_[arg]; }
    void setLine(std::string text, std::vector<bool> quoted) {
        lineText_ = std::move(text);
        quoted_ = std::move(quoted);
    }

private:
    engine::World& world_;
    std::ostream& out_;
    std::string lineText_;
    std::vector<bool> quoted_;
    int framesLeft_ = 0;
    std::function<bool()> until_;
};

// maxArgs of a command that takes any number of arguments.
inline constexpr std::size_t kAnyArgs = static_cast<std::size_t>(-1);

struct ScriptCommand {
    std::string name;
    std::string usage;  // "status NODE no-pose|limited|detected|tracked|extended-tracked"
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    // Checked before anything runs; returns an error message, or "" when the arguments are fine.
    std::function<std::string(const std::vector<std::string>& args)> check;
    // Runs the command; an exception becomes an error line on the output and the script goes on.
    std::function<void(RunContext&, const std::vector<std::string>& args)> run;
};

class ScriptCommandTable {
public:
    // A second command of one name is a programming error (std::logic_error).
    void add(ScriptCommand command);
    const ScriptCommand* find(const std::string& name) const;
    std::vector<const ScriptCommand*> all() const;  // by name

private:
    std::map<std::string, ScriptCommand> commands_;
};

// Each feature's commands. A new feature adds its own function here and
// calls it from scriptCommands() in ScriptCommands.cpp.
void addBuiltinCommands(ScriptCommandTable& table);   // BuiltinCommands.cpp
void addDeviceCommands(ScriptCommandTable& table);    // PlatformInstall.cpp: permission, lux
void addFrameCommands(ScriptCommandTable& table);     // FrameCommands.cpp: screenshot
void addTrackingCommands(ScriptCommandTable& table);  // TrackingCommands.cpp

// Every command of the runner.
const ScriptCommandTable& scriptCommands();
inline const ScriptCommand* findScriptCommand(const std::string& name) { return scriptCommands().find(name); }

}  // namespace app
