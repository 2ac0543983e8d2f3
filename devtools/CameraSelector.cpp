/*
 * Lets a developer play found and lost tracking events into the scene handlers from the keyboard.
 * start() launches a routine that swaps the cameras; once that is done, update() looks for
 * handlers, and when both kinds exist GetSceneHandlers collects them and ChangeHandlers picks
 * which are enabled. Only then does update() act on keys. The picked indices and the two scene
 * nodes are the state that the key handling relies on.
 */
#include "devtools/CameraSelector.h"

#include "engine/DebugLog.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "show/SceneHandler.h"
#include "show/SceneHandlerMorvena.h"

namespace quelvaro {

void CameraSelector::start() { startRoutine(switchCameras(), "Start"); }

engine::Routine CameraSelector::switchCameras() {
    arCamera->setActive(true);
    editorCamera->setActive(false);
    // Discovery is held back until this frame has ended, so update() does not collect handlers
    // while the switch is still in progress.
    co_await engine::endOfFrame();
    camerasSwitched_ = true;
}

void CameraSelector::GetSceneHandlers() {
    // The seed is the low 32 bits of the clock ticks. The generator belongs to the world, so
    // anything else drawing from it is reseeded too.
    world().random().seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(world().localNow().ticks())));
    sceneHandlers.clear();
    for (SceneHandler* h : world().findObjectsOfType<SceneHandler>()) sceneHandlers.emplace_back(h);
    sceneHandlersMorvena.clear();
    for (SceneHandlerMorvena* h : world().findObjectsOfType<SceneHandlerMorvena>()) sceneHandlersMorvena.emplace_back(h);
    log().log("ESPERANDO PULSACIÓN TECLAS. (A y S para Fútbol, L y K para Morvena, C para cambiar de marcadores.");
    ChangeHandlers();
}

void CameraSelector::ChangeHandlers() {
    engine::Random& random = world().random();
    // Both lists must hold at least one handler, since at() below throws for an index past the
    // end; update() checks this before discovery.
    std::int32_t a = random.range(0, static_cast<std::int32_t>(sceneHandlers.size()));
    std::int32_t b = random.range(0, static_cast<std::int32_t>(sceneHandlersMorvena.size()));
    for (std::size_t i = 0; i < sceneHandlers.size(); ++i) sceneHandlers[i]->setEnabled(static_cast<std::int32_t>(i) == a);
    for (std::size_t i = 0; i < sceneHandlersMorvena.size(); ++i)
        sceneHandlersMorvena[i]->setEnabled(static_cast<std::int32_t>(i) == b);
    activeHandler = a;
    activeHandlerMorvena = b;
    if (!sceneGeneral) sceneGeneral = sceneHandlers.at(static_cast<std::size_t>(a))->sceneGeneral;
    if (!sceneGeneralMorvena) sceneGeneralMorvena = sceneHandlersMorvena.at(static_cast<std::size_t>(b))->sceneGeneral;
    initiated_ = true;
}

void CameraSelector::mountEditorCamera(engine::Node& mount) {
    // The parent is set first because the position and rotation that follow are relative to it;
    // zero and identity then place the camera exactly on the mount.
    editorCamera->setParent(&mount, true);  // keeps its world scale
    editorCamera->setLocalPosition({0, 0, 0});
    editorCamera->setLocalRotation(engine::Quat::identity());
}

void CameraSelector::update() {
    if (camerasSwitched_ && !initiated_ && !world().findObjectsOfType<SceneHandler>().empty() &&
        !world().findObjectsOfType<SceneHandlerMorvena>().empty())
        GetSceneHandlers();
    if (!initiated_) return;
    const engine::Input& input = world().input();
    if (input.getKeyDown("r")) {
        ChangeHandlers();
        return;
    }
    // The first scene takes precedence: while its node is active, L and K do nothing, even if the
    // other node is active as well. V and C below activate one node and deactivate the other.
    if (sceneGeneral && sceneGeneral->activeSelf()) {
        SceneHandler& h = *sceneHandlers.at(static_cast<std::size_t>(activeHandler));
        if (input.getKeyDown("a"))
            h.OnTrackingFound();
        else if (input.getKeyDown("s"))
            h.OnTrackingLost();
    } else if (sceneGeneralMorvena && sceneGeneralMorvena->activeSelf()) {
        SceneHandlerMorvena& h = *sceneHandlersMorvena.at(static_cast<std::size_t>(activeHandlerMorvena));
        if (input.getKeyDown("l"))
            h.OnTrackingFound();
        else if (input.getKeyDown("k"))
            h.OnTrackingLost();
    }
    if (input.getKeyDown("v")) {
        mountEditorCamera(*cameraLunaroPosition);
        sceneGeneral->setActive(true);
        sceneGeneralMorvena->setActive(false);
    } else if (input.getKeyDown("c")) {
        mountEditorCamera(*cameraMorvenaPosition);
        sceneGeneral->setActive(false);
        sceneGeneralMorvena->setActive(true);
    }
}

void CameraSelector::describe(engine::TypeBuilder<CameraSelector>& t) {
    t.field("arCamera", &CameraSelector::arCamera)
        .field("editorCamera", &CameraSelector::editorCamera)
        .field("cameraLunaroPosition", &CameraSelector::cameraLunaroPosition)
        .field("cameraMorvenaPosition", &CameraSelector::cameraMorvenaPosition)
        .readOnly("initiated", &CameraSelector::initiated);
}

}  // namespace quelvaro
