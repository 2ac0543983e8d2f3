#include "show/RndAnimationInit.h"

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

void RndAnimationInit::onEnable() {
    chrAnimations.clear();
    for (engine::Animation* a : node().getComponentsInChildren<engine::Animation>(false)) chrAnimations.push_back(a);
    restorePhases();
}

void RndAnimationInit::start() { startRoutine(StaggeredStart(), "StaggeredStart"); }

engine::Routine RndAnimationInit::StaggeredStart() {
    // The list as it was when the routine began.
    std::vector<engine::Ref<engine::Animation>> animations = chrAnimations;
    std::vector<engine::Ref<engine::Animation>> started;
    for (const engine::Ref<engine::Animation>& a : animations) {
        a->play();
        co_await engine::seconds(world().random().range(0.1f, 1.0f));
        a->stop();
        co_await engine::endOfFrame();
        a->rewind();
        co_await engine::endOfFrame();
        a->play();
        started.push_back(a);
        recordPhases(started);
    }
}

void RndAnimationInit::recordPhases(const std::vector<engine::Ref<engine::Animation>>& started) {
    phases_.clear();
    for (const engine::Ref<engine::Animation>& ref : started) {
        engine::Animation* a = ref.get();
        if (!a || !a->clip || !a->isPlaying(a->clip->name)) continue;
        phases_.push_back({ref, a->clip->name, a->time(a->clip->name)});
    }
}

void RndAnimationInit::restorePhases() {
    // Nothing is recorded before the staggered start has restarted one. An
    // animation that plays on (only this component was switched off and on)
    // keeps its phase.
    for (const Phase& p : phases_) {
        engine::Animation* a = p.animation.get();
        if (!a || (a->isPlaying(p.clip) && a->time(p.clip) > 0)) continue;
        bool active = false;
        for (const engine::Ref<engine::Animation>& c : chrAnimations) active = active || c.get() == a;
        if (!active || !a->play(p.clip)) continue;
        a->setTime(p.clip, p.time);
    }
}

void RndAnimationInit::describe(engine::TypeBuilder<RndAnimationInit>& t) { (void)t; }

}  // namespace quelvaro
