// How independent jobs of the engine run: side by side on threads on the
// desktop, one after another on a page without threads (WebAssembly threads
// need cross-origin isolation headers that a static host may not send). Used
// where the engine would otherwise start threads itself (the mixer decodes
// a scene's sound files at once).
//
// One runner a process (EngineHost::tasks), shared; called from the main
// thread. Jobs must not touch the world: they get their inputs and leave
// their results in their own captures.
#pragma once

#include <functional>
#include <vector>

namespace engine::host {

class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    // Runs every job and returns when all are done.
    virtual void runAll(std::vector<std::function<void()>>& jobs) = 0;
};

// One job after another on the calling thread: the choice of a host without threads.
class SerialTasks : public TaskRunner {
public:
    void runAll(std::vector<std::function<void()>>& jobs) override {
        for (auto& job : jobs) job();
    }
};

}  // namespace engine::host
