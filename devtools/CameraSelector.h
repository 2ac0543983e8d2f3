// Desk test harness: switches from the editor camera to the AR camera at
// start-up and, once it has found the scene handlers, drives them from the
// keyboard (A/S found/lost for a SceneHandler, L/K for a SceneHandlerMorvena,
// R re-draws which handlers are enabled, V/C move the editor camera between
// the two scenes).
//
// Discovery runs on the first frame after the camera switch at which both
// kinds of scene handler exist in the scene, so the keys work at a desk
// without any other set-up.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

namespace quelvaro {

class SceneHandler;
class SceneHandlerMorvena;

class CameraSelector : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CameraSelector>& type);
    engine::Ref<engine::Node> arCamera;
    engine::Ref<engine::Node> editorCamera;
    engine::Ref<engine::Node> cameraLunaroPosition;
    engine::Ref<engine::Node> cameraMorvenaPosition;

    void start() override;
    void update() override;

    bool initiated() const { return initiated_; }

private:
    engine::Routine switchCameras();
    void GetSceneHandlers();
    void ChangeHandlers();
    void mountEditorCamera(engine::Node& mount);

    std::vector<engine::Ref<SceneHandler>> sceneHandlers;
    std::vector<engine::Ref<SceneHandlerMorvena>> sceneHandlersMorvena;
    std::int32_t activeHandler = 0;
    std::int32_t activeHandlerMorvena = 0;
    engine::Ref<engine::Node> sceneGeneral;
    engine::Ref<engine::Node> sceneGeneralMorvena;
    bool initiated_ = false;
    bool camerasSwitched_ = false;

    friend struct CameraSelectorAccess;
};

}  // namespace quelvaro
