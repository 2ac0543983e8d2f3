/*
 * Runs the delayed scene change as a routine, so the wait suspends only WaitAndLoad while the
 * world goes on with its frames.
 */
#include "ui/LoadScene.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

void LoadScene::describe(engine::TypeBuilder<LoadScene>& t) {
    t.field("sceneToLoad", &LoadScene::sceneToLoad).field("timeToWait", &LoadScene::timeToWait);
}

void LoadScene::start() { startRoutine(WaitAndLoad(), "WaitAndLoad"); }

engine::Routine LoadScene::WaitAndLoad() {
    co_await engine::seconds(timeToWait);
    world().loadScene(sceneToLoad);
}

}  // namespace quelvaro
