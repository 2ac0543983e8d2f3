/*
 * Starts every job before waiting for the first, then waits in job order; get() rethrows a job's
 * exception here.
 */
#include "engine/host/desktop/ThreadTasks.h"

#include <future>

namespace engine::host {

void ThreadTasks::runAll(std::vector<std::function<void()>>& jobs) {
    std::vector<std::future<void>> running;
    running.reserve(jobs.size());
    for (auto& job : jobs) running.push_back(std::async(std::launch::async, job));
    for (auto& r : running) r.get();
}

}  // namespace engine::host
