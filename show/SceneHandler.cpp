/*
 * Gathers the animators and sounds below the scene parent once, then freezes or resumes them as
 * tracking changes. onEnable finds the scene root first, since the parent node comes from it and
 * Init searches below that parent. isTracking links the parts: the found and lost handlers set it,
 * and the flash routine started by a goal runs only while it holds. Hub events arrive through the
 * subscriptions, key presses through update.
 */
#include "show/SceneHandler.h"

#include "engine/DebugLog.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/QuelvaroEvents.h"
#include "show/ClockSeed.h"
#include "show/PairedSceneRoot.h"

namespace quelvaro {

void SceneHandler::onEnable() {
    // A root that is already assigned wins over the paired handler's.
    if (!sceneGeneral) sceneGeneral = pairedSceneRoot(node(), "LabelTargetHandlerBelric");
    if (!sceneGeneral) throw engine::MissingReference("sceneGeneral is not assigned");
    sceneParentComponent = sceneGeneral->child(0);
    seedRandomFromClock(world());
    SubscribeEvents();
    Init();
}

// Disabling keeps the subscriptions: each enabling adds one more of each.
void SceneHandler::onDestroy() { UnsubscribeEvents(); }

void SceneHandler::SubscribeEvents() {
    QuelvaroEvents::OnGoal.subscribe(this, &SceneHandler::OnGoal);
    QuelvaroEvents::OnBeginCelebration.subscribe(this, &SceneHandler::OnBeginCelebration);
}

void SceneHandler::UnsubscribeEvents() {
    QuelvaroEvents::OnGoal.unsubscribe(this, &SceneHandler::OnGoal);
    QuelvaroEvents::OnBeginCelebration.unsubscribe(this, &SceneHandler::OnBeginCelebration);
}

// The body runs to its end once. Lists filled beforehand are kept, but then sceneAnimatorsSpeed
// must be filled to match sceneAnimators, because speeds are recorded only while gathering.
void SceneHandler::Init() {
    if (hasBeenStarted) return;
    if (sceneAnimators.empty()) {
        for (engine::Animator* a : sceneParentComponent->getComponentsInChildren<engine::Animator>(false)) {
            sceneAnimators.push_back(a);
            // Recorded before a loss can set the speed to 0: an animator at 1.5 drops to 0 when
            // lost and returns to 1.5 when found.
            sceneAnimatorsSpeed.push_back(a->speed);
        }
    }
    if (soundPlayers.empty())
        for (engine::AudioSource* s : sceneParentComponent->getComponentsInChildren<engine::AudioSource>(false))
            soundPlayers.push_back(s);
    hasBeenStarted = true;
}

void SceneHandler::update() {
    engine::Input& input = world().input();
    if (input.getKeyDown("q")) OnTrackingFound();
    if (input.getKeyDown("w")) OnTrackingLost();
}

void SceneHandler::OnTrackingFound() {
    isTracking = true;
    for (std::size_t i = 0; i < sceneAnimators.size(); ++i) sceneAnimators[i]->speed = sceneAnimatorsSpeed.at(i);
    for (const auto& s : soundPlayers) {
        // A source that reports playing is resumed, and any other is started, so finding the label
        // also starts sounds that were silent.
        if (s->isPlaying())
            s->unPause();
        else
            s->play();
    }
    sceneParentComponent->setActive(true);
    log().log("SceneHandler tracking found.");
}

void SceneHandler::OnTrackingLost() {
    isTracking = false;
    for (const auto& a : sceneAnimators) a->speed = 0;
    // Flashes stay active until this point, as RandomFlashes only switches them on.
    for (const auto& f : sceneFlashes) f->node().setActive(false);
    for (const auto& s : soundPlayers)
        if (s->isPlaying()) s->pause();
    log().log("SceneHandler tracking lost.");
}

void SceneHandler::OnGoal() { startRoutine(RandomFlashes(), "RandomFlashes"); }

// Ends at the first check after tracking is lost, up to about 0.35 seconds later; a goal while not
// tracking gives no flash. Each goal starts a routine of its own, so several can run side by side.
engine::Routine SceneHandler::RandomFlashes() {
    if (sceneFlashes.empty()) co_return;
    engine::Random& random = world().random();
    while (isTracking) {
        int i = random.range(0, static_cast<std::int32_t>(sceneFlashes.size()));
        sceneFlashes[static_cast<std::size_t>(i)]->node().setActive(true);
        co_await engine::seconds(random.range(0.25f, 0.35f));
    }
}

void SceneHandler::OnBeginCelebration() {
    log().log("OnBeginCelebration");
    // The action lights are optional, but each entry of celebrationLights has to be assigned.
    if (soccerActionLightsParent) soccerActionLightsParent->setActive(false);
    for (const auto& light : celebrationLights) light->setActive(true);
}

void SceneHandler::describe(engine::TypeBuilder<SceneHandler>& t) {
    t.field("sceneGeneral", &SceneHandler::sceneGeneral)
        .field("sceneParentComponent", &SceneHandler::sceneParentComponent)
        .field("soccerActionLightsParent", &SceneHandler::soccerActionLightsParent)
        .field("celebrationLights", &SceneHandler::celebrationLights)
        .field("isTracking", &SceneHandler::isTracking)
        .field("sceneAnimators", &SceneHandler::sceneAnimators)
        .field("sceneFlashes", &SceneHandler::sceneFlashes)
        .field("sceneAnimatorsSpeed", &SceneHandler::sceneAnimatorsSpeed)
        .field("soundPlayers", &SceneHandler::soundPlayers)
        .field("hasBeenStarted", &SceneHandler::hasBeenStarted)
        .op("OnTrackingFound", &SceneHandler::OnTrackingFound)
        .op("OnTrackingLost", &SceneHandler::OnTrackingLost)
        .op("ForceActivation", &SceneHandler::ForceActivation)
        .op("OnGoal", &SceneHandler::OnGoal)
        .op("OnBeginCelebration", &SceneHandler::OnBeginCelebration);
}

}  // namespace quelvaro
