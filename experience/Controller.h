// The experience controller: the one component that decides what the AR view
// shows. It takes the found and lost reports of the label target handlers and
// the hub's end-of-show report, anchors the experience of the label's range,
// hides and pauses it when its label is lost, waits up to 10 s of real time
// for a label of the same range, hands over to the other experience, and
// restarts a finished show. The panel navigation reads its flags and calls
// its disable and restart operations.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "experience/AppStates.h"

namespace quelvaro {

class ARScene;
class ManagerEtiquetas;
class VirtualARScene;

class Controller : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Controller>& type);
    bool morvenaFinish = false;
    bool lunaroFinish = false;
    static inline engine::Ref<Controller> Instance;
    engine::Ref<engine::Node> canvasWarningLandscape;
    engine::Ref<ARScene> morvena;
    engine::Ref<ARScene> lunaro;
    std::vector<engine::Ref<engine::Node>> lstMarcadoresLunaroActivos;
    std::vector<engine::Ref<engine::Node>> lstMarcadoresMorvenaActivos;
    std::string currentMarcador;
    engine::Ref<ManagerEtiquetas> managerEtiquetas;
    bool isRegistered = false;
    AppStates currentAppState = AppStates::NothingRunning;
    bool waitingToRestoreMarker = false;
    std::vector<engine::Ref<engine::Node>> morvenaElements;
    std::vector<engine::Ref<engine::Node>> lunaroElements;
    engine::Ref<engine::Node> cMarcadorActivo;
    engine::RoutineHandle rutine10Secs;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void MarcadorFound(engine::Node* father);
    void MarcadorLost(engine::Node* father);
    void SceneAnimationEnds();
    void ObjectMessage(const std::string& str);

    bool IsMorvenaFinish(engine::Node* father);
    bool IsLunaroFinish(engine::Node* father);
    // Restart routines: the show disabled, its flag cleared, then one end of
    // frame later anchored afresh on `father`. The panel navigation's reset
    // runs them on its own component (Component::startRoutineHere).
    engine::Routine rutinaEsperaMorvena(engine::Ref<engine::Node> father);
    engine::Routine rutinaEsperaLunaro(engine::Ref<engine::Node> father);
    // The restore wait: 10 s of real time for a lost label to come back.
    engine::Routine WaitForAnotherMarker(engine::Ref<engine::Node> father);
    void StopCoruoutineEspera();

    bool IsSameClass(const std::string& marcador);
    void ChangeFather(engine::Node* father, engine::Node* child);
    static bool IsMorvena(const std::string& marcador);
    static bool IsLunaro(const std::string& marcador);

    void HideMorvena();
    void HideLunaro();
    void UnHideMorvena();
    void UnHideLunaro();
    void DisableSceneMorvena();
    void DisableSceneLunaro();
    void PauseMorvena();
    void PauseLunaro();

    // The routines started on the controller, for callers that reach
    // operations by name (the runner's invoke, animation events).
    void startRutinaEsperaMorvena(engine::Node* father);
    void startRutinaEsperaLunaro(engine::Node* father);
    void startWaitForAnotherMarker(engine::Node* father);

private:
    static VirtualARScene& virtualScene(const engine::Ref<ARScene>& root);
    static bool childSceneActive(const engine::Ref<ARScene>& root);
    static void setLayer(const std::vector<engine::Ref<engine::Node>>& elements, int layer);
    static void collectElements(const engine::Ref<ARScene>& root, std::vector<engine::Ref<engine::Node>>& out);
    void startRestoreWait(engine::Node* father);
};

}  // namespace quelvaro
