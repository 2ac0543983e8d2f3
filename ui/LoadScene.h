// Start-up loader: on its first frame waits timeToWait seconds of scaled time,
// then replaces the current scene with the one of build index sceneToLoad.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace quelvaro {

class LoadScene : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LoadScene>& type);
    std::int32_t sceneToLoad = 0;
    float timeToWait = 0;

    void start() override;

private:
    engine::Routine WaitAndLoad();
};

}  // namespace quelvaro
