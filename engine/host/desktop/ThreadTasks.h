// The desktop's task runner: each job on a thread of its own (std::async),
// all joined before runAll returns.
#pragma once

#include "engine/host/TaskRunner.h"

namespace engine::host {

class ThreadTasks : public TaskRunner {
public:
    void runAll(std::vector<std::function<void()>>& jobs) override;
};

}  // namespace engine::host
