/*
 * Drives two rival experiences, morvena and lunaro, from label reports that arrive through
 * QuelvaroEvents or direct calls. A found label either anchors its experience through ChangeFather
 * or, during a restore wait, resumes the hidden one where it stopped. A lost label hides and
 * pauses the experience and starts that wait, which disables both when it runs out. The finish
 * flags, waitingToRestoreMarker and currentMarcador carry the state between reports, while
 * rutine10Secs holds the one wait that a new report may stop. Reports are sorted by label name, so
 * a name containing neither word anchors nothing.
 */
#include "experience/Controller.h"

#include <algorithm>

#include "engine/DebugLog.h"
#include "engine/Layers.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/UnicodeText.h"
#include "engine/World.h"
#include "experience/ARScene.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/PanelNavigation.h"
#include "experience/QuelvaroEvents.h"
#include "experience/VirtualARScene.h"

namespace quelvaro {

using engine::Node;
using engine::Ref;
using engine::UnicodeText;

namespace {
// Entries are compared by node identity, so two labels with equal names count as different.
bool listed(const std::vector<Ref<Node>>& list, const Node* node) {
    return std::any_of(list.begin(), list.end(), [node](const Ref<Node>& r) { return r.get() == node; });
}
// The result tells MarcadorLost whether the label was in this list or has still to be looked for
// in the other.
bool removeFirst(std::vector<Ref<Node>>& list, const Node* node) {
    auto it = std::find_if(list.begin(), list.end(), [node](const Ref<Node>& r) { return r.get() == node; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

// The label handlers reach the controller through Instance, so it must be set before the first
// tracking report.
void Controller::awake() {
    Instance = this;
    managerEtiquetas = getComponent<ManagerEtiquetas>();
}

void Controller::onEnable() {
    QuelvaroEvents::OnMarcadorFound.subscribe(QuelvaroEvents::handler(this, &Controller::MarcadorFound));
    QuelvaroEvents::OnMarcadorLost.subscribe(QuelvaroEvents::handler(this, &Controller::MarcadorLost));
    QuelvaroEvents::OnObjectMessage.subscribe(QuelvaroEvents::handler(this, &Controller::ObjectMessage));
    QuelvaroEvents::OnSceneAnimationEnds.subscribe(QuelvaroEvents::handler(this, &Controller::SceneAnimationEnds));
    // The node lists are taken at this moment. A node added under a root later is not hidden or
    // shown with the rest until the controller is enabled again.
    collectElements(morvena, morvenaElements);
    collectElements(lunaro, lunaroElements);
}

void Controller::onDisable() {
    QuelvaroEvents::OnMarcadorFound.unsubscribe(this, &Controller::MarcadorFound);
    QuelvaroEvents::OnMarcadorLost.unsubscribe(this, &Controller::MarcadorLost);
    QuelvaroEvents::OnObjectMessage.unsubscribe(this, &Controller::ObjectMessage);
    QuelvaroEvents::OnSceneAnimationEnds.unsubscribe(this, &Controller::SceneAnimationEnds);
}

void Controller::collectElements(const Ref<ARScene>& root, std::vector<Ref<Node>>& out) {
    out.clear();
    root->node().visit(true, [&out](const Node& n) {
        // The visitor hands out const nodes, but setLayer has to change them later, hence the
        // cast.
        out.emplace_back(const_cast<Node*>(&n));
        return true;
    });
}

// Handles a label coming into view. The order matters: stop the wait, restore time, list the
// label, restart a finished show, switch off the rival, and then anchor or resume.
void Controller::MarcadorFound(Node* father) {
    // Stopping the routine is essential, since clearing waitingToRestoreMarker would merely end
    // its loop early and it would still go on to disable both shows. The flag stays true here, and
    // that is how the code below knows that a wait was under way.
    if (rutine10Secs) rutine10Secs.stop();
    Ref<Node> label = father;
    const std::string m = UnicodeText::toLower(label->name());
    // A lost label may have left the global time scale at 0.0001.
    world().setTimeScale(1);

    if (IsMorvena(m)) {
        // The same label can be reported found repeatedly, so it is listed once and isRegistered
        // records whether it was there already.
        isRegistered = listed(lstMarcadoresMorvenaActivos, father);
        if (!isRegistered) lstMarcadoresMorvenaActivos.emplace_back(father);
    } else if (IsLunaro(m)) {
        isRegistered = listed(lstMarcadoresLunaroActivos, father);
        if (!isRegistered) lstMarcadoresLunaroActivos.emplace_back(father);
    }

    canvasWarningLandscape->setActive(false);

    if (IsMorvena(m)) {
        // A finished show is restarted by a routine that calls this method again one end of frame
        // later, with the flag cleared, so this pass must stop here.
        if (IsMorvenaFinish(father)) return;
        if (childSceneActive(lunaro)) DisableSceneLunaro();
        morvenaFinish = false;
        lunaroFinish = false;
        // With no wait pending there is nothing to resume, and the experience is anchored afresh.
        // ChangeFather also records the active label.
        if (!waitingToRestoreMarker) {
            ChangeFather(father, &morvena->node());
            return;
        }
        // The show was hidden but its child scene is still active, so it moves to the new label
        // and carries on. If the child scene has gone inactive, as after a handover, it is
        // anchored from the start.
        if (childSceneActive(morvena)) {
            virtualScene(morvena).MarcadorFound(father);
            managerEtiquetas->CambioDeEtiquetaActiva(father);
            UnHideMorvena();
        } else {
            ChangeFather(father, &morvena->node());
        }
        cMarcadorActivo = father;
        waitingToRestoreMarker = false;
    } else if (IsLunaro(m)) {
        if (IsLunaroFinish(father)) return;
        if (childSceneActive(morvena)) DisableSceneMorvena();
        morvenaFinish = false;
        lunaroFinish = false;
        if (!waitingToRestoreMarker) {
            ChangeFather(father, &lunaro->node());
            return;
        }
        if (childSceneActive(lunaro)) {
            virtualScene(lunaro).MarcadorFound(father);
            managerEtiquetas->CambioDeEtiquetaActiva(father);
            UnHideLunaro();
        } else {
            ChangeFather(father, &lunaro->node());
        }
        cMarcadorActivo = father;
        waitingToRestoreMarker = false;
    }
}

// Handles a label going out of view. It leaves the active lists in every case, but the show reacts
// if the label belongs to the current experience.
void Controller::MarcadorLost(Node* father) {
    Ref<Node> label = father;
    const std::string m = UnicodeText::toLower(label->name());
    if (!removeFirst(lstMarcadoresLunaroActivos, father)) removeFirst(lstMarcadoresMorvenaActivos, father);

    canvasWarningLandscape->setActive(false);

    // Losing a label of the other experience must not hide the one on show.
    if (!IsSameClass(m)) return;
    if (IsMorvena(m)) {
        if (childSceneActive(morvena)) {
            // Hiding and pausing come before the wait, so the show stands still, out of sight,
            // while a label of its range may return.
            HideMorvena();
            PauseMorvena();
            startRestoreWait(father);
        } else {
            PauseMorvena();
        }
        managerEtiquetas->ActivarEtiquetas();
    } else {
        if (childSceneActive(lunaro)) {
            HideLunaro();
            PauseLunaro();
            startRestoreWait(father);
        }
        managerEtiquetas->ActivarEtiquetas();
    }
}

// Replaces any earlier wait, so that an old one cannot run out and disable a show whose own wait
// has just begun.
void Controller::startRestoreWait(Node* father) {
    if (rutine10Secs) rutine10Secs.stop();
    rutine10Secs = startRoutine(WaitForAnotherMarker(father), "WaitForAnotherMarker");
}

void Controller::SceneAnimationEnds() {
    log().log("Fin animacion: " + currentMarcador);
    // The flag set here takes effect at the next found report, where IsMorvenaFinish or
    // IsLunaroFinish turns it into a restart.
    if (IsMorvena(currentMarcador)) {
        morvenaFinish = true;
    } else if (IsLunaro(currentMarcador)) {
        log().log("Lunaro true");
        lunaroFinish = true;
    }
    // Whatever the current experience, the panel navigation is asked through
    // its single instance, which is made if there is none yet.
    if (PanelNavigation* panels = PanelNavigation::Instance()) panels->EnableResetButtom();
}

void Controller::ObjectMessage(const std::string& str) { (void)str; }

// True means that a restart routine has taken over the report and the caller must return without
// anchoring.
bool Controller::IsMorvenaFinish(Node* father) {
    if (!morvenaFinish) return false;
    startRoutine(rutinaEsperaMorvena(father), "rutinaEsperaMorvena");
    return true;
}

bool Controller::IsLunaroFinish(Node* father) {
    if (!lunaroFinish) return false;
    startRoutine(rutinaEsperaLunaro(father), "rutinaEsperaLunaro");
    return true;
}

// The label is held as a Ref by value, because the routine outlives the call that started it.
engine::Routine Controller::rutinaEsperaMorvena(Ref<Node> father) {
    DisableSceneMorvena();
    // Cleared before the wait: if it were still set, the MarcadorFound below would start another
    // restart instead of anchoring.
    morvenaFinish = false;
    co_await engine::endOfFrame();
    MarcadorFound(father.get());
}

engine::Routine Controller::rutinaEsperaLunaro(Ref<Node> father) {
    log().log("Ha finalizado lunaro");
    DisableSceneLunaro();
    lunaroFinish = false;
    co_await engine::endOfFrame();
    MarcadorFound(father.get());
}

engine::Routine Controller::WaitForAnotherMarker(Ref<Node> father) {
    // Real time is needed because the show is paused meanwhile: at a time scale of 0.0001, 10
    // scaled seconds would last 100,000 real ones.
    const double start = world().clock().realSeconds();
    double elapsed = 0;
    managerEtiquetas->DesactivarUnaEtiqueta(father.get());
    if (waitingToRestoreMarker) co_await engine::nextFrame();
    log().log("ESPERANDO A RECUPERAR ETIQUETA.");
    waitingToRestoreMarker = true;
    // The test reads the time measured in the previous pass: the wait ends at
    // the first end of frame after 10 s plus about one frame.
    while (elapsed < 10 && waitingToRestoreMarker) {
        elapsed = world().clock().realSeconds() - start;
        co_await engine::endOfFrame();
    }
    log().log("Estamos preparados para restaurar");
    // From here a found label is anchored afresh instead of resumed. The further end of frame
    // still leaves a found report the chance to stop this routine before both shows are disabled.
    waitingToRestoreMarker = false;
    co_await engine::endOfFrame();
    DisableSceneLunaro();
    DisableSceneMorvena();
}

void Controller::startRutinaEsperaMorvena(Node* father) {
    startRoutine(rutinaEsperaMorvena(father), "rutinaEsperaMorvena");
}

void Controller::startRutinaEsperaLunaro(Node* father) { startRoutine(rutinaEsperaLunaro(father), "rutinaEsperaLunaro"); }

void Controller::startWaitForAnotherMarker(Node* father) { startRestoreWait(father); }

void Controller::StopCoruoutineEspera() {
    if (rutine10Secs) rutine10Secs.stop();
}

// Compares against the word that ChangeFather stored. Unlike IsMorvena it does not lower the name
// itself, so callers pass it lower-cased, as MarcadorLost does.
bool Controller::IsSameClass(const std::string& marcador) {
    if (currentMarcador == "morvena" && UnicodeText::contains(marcador, "morvena")) return true;
    if (currentMarcador == "lunaro" && UnicodeText::contains(marcador, "lunaro")) return true;
    return false;
}

// Moves an experience root to a label: it is detached from its old parent, the active label is
// switched, and its VirtualARScene does the anchoring.
void Controller::ChangeFather(Node* father, Node* child) {
    Ref<Node> label = father;
    Ref<Node> root = child;
    root->setParent(nullptr, true);
    managerEtiquetas->CambioDeEtiquetaActiva(father);
    auto* scene = root->getComponent<VirtualARScene>();
    if (!scene) throw engine::MissingReference("no VirtualARScene on " + root->path());
    scene->MarcadorFound(father);
    // Recorded last, so a missing VirtualARScene, which throws above, leaves the previous label
    // and experience word in place.
    cMarcadorActivo = father;
    currentMarcador = UnicodeText::contains(UnicodeText::toLower(label->name()), "lunaro") ? "lunaro" : "morvena";
}

bool Controller::IsMorvena(const std::string& marcador) {
    return UnicodeText::contains(UnicodeText::toLower(marcador), "morvena");
}

bool Controller::IsLunaro(const std::string& marcador) {
    return UnicodeText::contains(UnicodeText::toLower(marcador), "lunaro");
}

// Entries whose node is gone are skipped, as the lists may be older than the scene.
void Controller::setLayer(const std::vector<Ref<Node>>& elements, int layer) {
    for (const Ref<Node>& n : elements)
        if (Node* node = n.get()) node->setLayer(layer);
}

// Hiding changes layers and leaves the nodes active. childSceneActive therefore stays true, which
// lets MarcadorFound resume the show.
void Controller::HideMorvena() { setLayer(morvenaElements, engine::Layers::nameToLayer("Invisible")); }

void Controller::HideLunaro() { setLayer(lunaroElements, engine::Layers::nameToLayer("Invisible")); }

// Puts every listed node on Default, whatever layer it had before hiding, and also restores the
// time scale and audio.
void Controller::UnHideMorvena() {
    setLayer(morvenaElements, engine::Layers::nameToLayer("Default"));
    morvena->UnPauseScene();
}

void Controller::UnHideLunaro() {
    setLayer(lunaroElements, engine::Layers::nameToLayer("Default"));
    lunaro->UnPauseScene();
}

// Unhiding after the disable resets layers, time scale and audio, so that the next anchoring does
// not start invisible or slowed.
void Controller::DisableSceneMorvena() {
    virtualScene(morvena).DisableScene();
    UnHideMorvena();
}

void Controller::DisableSceneLunaro() {
    virtualScene(lunaro).DisableScene();
    UnHideLunaro();
}

// The audio paused is that of this experience, but the time scale slowed is the whole world's.
void Controller::PauseMorvena() { morvena->PauseScene(); }

void Controller::PauseLunaro() { lunaro->PauseScene(); }

// Throws with the node's path when the component is missing, so callers can use the reference
// without a test.
VirtualARScene& Controller::virtualScene(const Ref<ARScene>& root) {
    auto* scene = root->getComponent<VirtualARScene>();
    if (!scene) throw engine::MissingReference("no VirtualARScene on " + root->node().path());
    return *scene;
}

// Reads the child scene's own active flag, the mark used throughout for an experience that is on
// show or hidden awaiting its label.
bool Controller::childSceneActive(const Ref<ARScene>& root) { return virtualScene(root).childScene->activeSelf(); }

// The three routine names are bound to the start methods, so calling them by name runs the routine
// on the controller.
void Controller::describe(engine::TypeBuilder<Controller>& t) {
    t.field("morvenaFinish", &Controller::morvenaFinish)
        .field("lunaroFinish", &Controller::lunaroFinish)
        .field("canvasWarningLandscape", &Controller::canvasWarningLandscape)
        .field("morvena", &Controller::morvena)
        .field("lunaro", &Controller::lunaro)
        .field("lstMarcadoresLunaroActivos", &Controller::lstMarcadoresLunaroActivos)
        .field("lstMarcadoresMorvenaActivos", &Controller::lstMarcadoresMorvenaActivos)
        .field("currentMarcador", &Controller::currentMarcador)
        .field("managerEtiquetas", &Controller::managerEtiquetas)
        .field("isRegistered", &Controller::isRegistered)
        .field("currentAppState", &Controller::currentAppState)
        .field("waitingToRestoreMarker", &Controller::waitingToRestoreMarker)
        .field("morvenaElements", &Controller::morvenaElements)
        .field("lunaroElements", &Controller::lunaroElements)
        .field("cMarcadorActivo", &Controller::cMarcadorActivo)
        .op("MarcadorFound", &Controller::MarcadorFound)
        .op("MarcadorLost", &Controller::MarcadorLost)
        .op("SceneAnimationEnds", &Controller::SceneAnimationEnds)
        .op("ObjectMessage", &Controller::ObjectMessage)
        .op("IsMorvenaFinish", &Controller::IsMorvenaFinish)
        .op("IsLunaroFinish", &Controller::IsLunaroFinish)
        .op("rutinaEsperaMorvena", &Controller::startRutinaEsperaMorvena)
        .op("rutinaEsperaLunaro", &Controller::startRutinaEsperaLunaro)
        .op("WaitForAnotherMarker", &Controller::startWaitForAnotherMarker)
        .op("StopCoruoutineEspera", &Controller::StopCoruoutineEspera)
        .op("IsSameClass", &Controller::IsSameClass)
        .op("ChangeFather", &Controller::ChangeFather)
        .op("HideMorvena", &Controller::HideMorvena)
        .op("HideLunaro", &Controller::HideLunaro)
        .op("UnHideMorvena", &Controller::UnHideMorvena)
        .op("UnHideLunaro", &Controller::UnHideLunaro)
        .op("DisableSceneMorvena", &Controller::DisableSceneMorvena)
        .op("DisableSceneLunaro", &Controller::DisableSceneLunaro)
        .op("PauseMorvena", &Controller::PauseMorvena)
        .op("PauseLunaro", &Controller::PauseLunaro);
}

}  // namespace quelvaro
