/*
 * Collects the animations on enabling, so that the routine launched by start has a list to work
 * through, one animation after the other.
 */
#include "show/RndAnimationInit.h"

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

void RndAnimationInit::onEnable() {
    chrAnimations.clear();
    for (engine::Animation* a : node().getComponentsInChildren<engine::Animation>(false)) chrAnimations.push_back(a);
}

void RndAnimationInit::start() { startRoutine(StaggeredStart(), "StaggeredStart"); }

engine::Routine RndAnimationInit::StaggeredStart() {
    // The list as it was when the routine began.
    std::vector<engine::Ref<engine::Animation>> animations = chrAnimations;
    for (const engine::Ref<engine::Animation>& a : animations) {
        // This first play lasts only for the random wait. The stop and rewind then let the lasting
        // play begin at the clip's start, before the next animation gets its turn.
        a->play();
        co_await engine::seconds(world().random().range(0.1f, 1.0f));
        a->stop();
        co_await engine::endOfFrame();
        a->rewind();
        co_await engine::endOfFrame();
        a->play();
    }
}

void RndAnimationInit::describe(engine::TypeBuilder<RndAnimationInit>& t) { (void)t; }

}  // namespace quelvaro
