/*
 * Finds the scene's root and parent, fills the component lists once, and then lets found and lost
 * act on just the sounds and the timeline. The other lists are gathered and exposed by name but
 * play no part in pausing here. The parent has to be known before Init, which searches below it.
 * timeLineAnimation must be assigned, because both tracking handlers work through it.
 */
#include "show/SceneHandlerMorvena.h"

#include <algorithm>

#include "engine/DebugLog.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "show/ClockSeed.h"
#include "show/PairedSceneRoot.h"

namespace quelvaro {

namespace {
// Fills a list only if it is empty, so entries assigned beforehand are kept and not joined by
// gathered ones.
template <class T>
void gather(std::vector<engine::Ref<T>>& list, const engine::Node& parent) {
    if (!list.empty()) return;
    for (T* c : parent.getComponentsInChildren<T>(false)) list.push_back(c);
}
}  // namespace

void SceneHandlerMorvena::onEnable() {
    // An assigned sceneGeneral skips this whole block, so sceneParentComponent then has to be
    // assigned too, or Init throws.
    if (!sceneGeneral) {
        sceneGeneral = pairedSceneRoot(node(), "LabelTargetHandlerTavrin");
        if (!sceneGeneral) throw engine::MissingReference("sceneGeneral is not assigned");
        sceneParentComponent = sceneGeneral->child(0);
    }
    seedRandomFromClock(world());
    Init();
}

void SceneHandlerMorvena::Init() {
    if (hasBeenStarted) return;
    if (!sceneParentComponent) throw engine::MissingReference("sceneParentComponent is not assigned");
    gather(sceneLights, *sceneParentComponent);
    if (sceneAnimations.empty()) {
        gather(sceneAnimations, *sceneParentComponent);
        // The timeline may sit below the same parent and be gathered with the rest; it is taken
        // out here, as found and lost drive it separately. A list filled beforehand is not
        // filtered.
        std::erase_if(sceneAnimations, [&](const auto& a) { return a == timeLineAnimation; });
    }
    gather(sceneAnimators, *sceneParentComponent);
    gather(sceneFlashes, *sceneParentComponent);
    gather(soundPlayers, *sceneParentComponent);
    hasBeenStarted = true;
}

void SceneHandlerMorvena::update() {
    engine::Input& input = world().input();
    if (input.getKeyDown("q")) OnTrackingFound();
    if (input.getKeyDown("w")) OnTrackingLost();
}

void SceneHandlerMorvena::OnTrackingFound() {
    isTracking = true;
    // Only resumes: a source that does not report playing is not started here.
    for (const auto& s : soundPlayers)
        if (s->isPlaying()) s->unPause();
    // A second call while the timeline runs leaves it alone, and a timeline whose node is switched
    // off is not played.
    if (timeLineAnimation->node().activeSelf() && !timeLineAnimation->isPlaying()) timeLineAnimation->play();
    log().log("SceneHandler tracking found.");
}

void SceneHandlerMorvena::OnTrackingLost() {
    isTracking = false;
    for (const auto& s : soundPlayers)
        if (s->isPlaying()) s->pause();
    // Stopping rewinds: the next found plays the timeline from its start.
    if (timeLineAnimation->node().activeSelf() && timeLineAnimation->isPlaying()) timeLineAnimation->stop();
    log().log("SceneHandler tracking lost.");
}

void SceneHandlerMorvena::describe(engine::TypeBuilder<SceneHandlerMorvena>& t) {
    using S = SceneHandlerMorvena;
    t.field("sceneGeneral", &S::sceneGeneral)
        .field("morvenaLightsParent", &S::morvenaLightsParent)
        .field("timeLineAnimation", &S::timeLineAnimation)
        .field("isTracking", &S::isTracking)
        .field("sceneParentComponent", &S::sceneParentComponent)
        .field("sceneLights", &S::sceneLights)
        .field("sceneAnimations", &S::sceneAnimations)
        .field("sceneAnimators", &S::sceneAnimators)
        .field("sceneAnimatorsSpeed", &S::sceneAnimatorsSpeed)
        .field("sceneFlashes", &S::sceneFlashes)
        .field("soundPlayers", &S::soundPlayers)
        .field("hasBeenStarted", &S::hasBeenStarted)
        .op("OnTrackingFound", &S::OnTrackingFound)
        .op("OnTrackingLost", &S::OnTrackingLost)
        .op("ForceActivation", &S::ForceActivation);
}

}  // namespace quelvaro
