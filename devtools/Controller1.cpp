/*
 * Attaches one of two scenes, morvena or lunaro, to a label node and plays, pauses or stops it.
 * The scene is chosen by searching a text for either word: the node's lower-cased name in the
 * label events, the marcador argument in the methods that attach and play. The label events,
 * received while the component is enabled, maintain the lists of found nodes but start no scene.
 * ChangeFather does the attaching and records the kind in currentMarcador, which IsSameClass
 * reads.
 */
#include "devtools/Controller1.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/UnicodeText.h"
#include "experience/ARScene.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

namespace {

// Registers `father` in `list` unless it is already there; true if it was.
bool remember(std::vector<engine::Ref<engine::Node>>& list, engine::Node* father) {
    // Nodes are compared by identity, so two labels with the same name are both kept.
    for (auto& r : list)
        if (r.get() == father) return true;
    list.emplace_back(father);
    return false;
}

void forget(std::vector<engine::Ref<engine::Node>>& list, engine::Node* father) {
    // remember adds no duplicates, so erasing the first match is enough; a node that is not listed
    // changes nothing.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == father; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

void Controller1::awake() { managerEtiquetas = getComponent<ManagerEtiquetas>(); }

void Controller1::onEnable() {
    QuelvaroEvents::OnMarcadorFound.subscribe(this, &Controller1::MarcadorFound);
    QuelvaroEvents::OnMarcadorLost.subscribe(this, &Controller1::MarcadorLost);
}

// Mirrors onEnable: each handler subscribed there has to be removed here, or a disabled component
// would go on receiving label events.
void Controller1::onDisable() {
    QuelvaroEvents::OnMarcadorFound.unsubscribe(this, &Controller1::MarcadorFound);
    QuelvaroEvents::OnMarcadorLost.unsubscribe(this, &Controller1::MarcadorLost);
}

void Controller1::MarcadorFound(engine::Node* father) {
    std::string m = engine::UnicodeText::toLower(father->name());
    // A name holding both words counts as morvena because that test comes first; a name with
    // neither leaves the lists and isRegistered as they were.
    if (IsMorvena(m))
        isRegistered = remember(lstMarcadoresMorvenaActivos, father);
    else if (IsLunaro(m))
        isRegistered = remember(lstMarcadoresLunaroActivos, father);
}

void Controller1::MarcadorLost(engine::Node* father) {
    std::string m = engine::UnicodeText::toLower(father->name());
    if (IsMorvena(m))
        forget(lstMarcadoresMorvenaActivos, father);
    else if (IsLunaro(m))
        forget(lstMarcadoresLunaroActivos, father);
    // Runs for every lost label, including one that was in neither list.
    managerEtiquetas->ActivarEtiquetas();
}

void Controller1::ChangeFather(engine::Node* father, engine::Node* child) {
    // The child is switched off before it moves and is still off on return;
    // ChangeFatherAndPlayTheOther turns it on again through PlayMorvena or PlayLunaro. Position
    // and rotation are reset after setParent because they are relative to the new parent, which
    // puts the child exactly on the label.
    child->setActive(false);
    child->setParent(father);
    child->setLocalPosition({0, 0, 0});
    child->setLocalRotation(engine::Quat::identity());
    managerEtiquetas->CambioDeEtiquetaActiva(father);
    // Taken from the node's name, not from the child attached; a name without "lunaro" gives
    // "morvena".
    currentMarcador = engine::UnicodeText::contains(engine::UnicodeText::toLower(father->name()), "lunaro") ? "lunaro" : "morvena";
}

void Controller1::ChangeFatherAndPlay(engine::Node* father, std::string marcador) {
    if (IsMorvena(marcador))
        ChangeFather(father, &morvena->node());
    else if (IsLunaro(marcador))
        ChangeFather(father, &lunaro->node());
}

void Controller1::ChangeFatherAndPlayTheOther(engine::Node* father, std::string marcador) {
    if (IsMorvena(marcador)) {
        ChangeFather(father, &morvena->node());
        // The other scene is deactivated before this one is activated and unpaused, so the two are
        // not both started here.
        StopLunaro();
        PlayMorvena();
    } else if (IsLunaro(marcador)) {
        ChangeFather(father, &lunaro->node());
        StopMorvena();
        PlayLunaro();
    }
}

void Controller1::PlayMorvena() {
    if (!morvena->node().activeSelf()) morvena->node().setActive(true);
    morvena->UnPauseScene();
}

void Controller1::PlayLunaro() {
    if (!lunaro->node().activeSelf()) lunaro->node().setActive(true);
    lunaro->UnPauseScene();
}

void Controller1::StopMorvena() { morvena->node().setActive(false); }
void Controller1::StopLunaro() { lunaro->node().setActive(false); }
void Controller1::PauseMorvena() { morvena->PauseScene(); }
void Controller1::PauseLunaro() { lunaro->PauseScene(); }
void Controller1::UnPauseMorvena() { morvena->UnPauseScene(); }
void Controller1::UnPauseLunaro() { lunaro->UnPauseScene(); }

bool Controller1::IsMorvena(const std::string& marcador) const { return engine::UnicodeText::contains(marcador, "morvena"); }
bool Controller1::IsLunaro(const std::string& marcador) const { return engine::UnicodeText::contains(marcador, "lunaro"); }

// After ChangeFather onto a node named "Lunaro 1", the text "lunaro 2" gives true and "morvena 2"
// false. While currentMarcador is empty the result is false for any text.
bool Controller1::IsSameClass(const std::string& marcador) const {
    return (currentMarcador == "morvena" && engine::UnicodeText::contains(marcador, "morvena")) ||
           (currentMarcador == "lunaro" && engine::UnicodeText::contains(marcador, "lunaro"));
}

// managerEtiquetas is not registered as a field; awake() fills it with getComponent.
void Controller1::describe(engine::TypeBuilder<Controller1>& t) {
    t.field("morvena", &Controller1::morvena)
        .field("lunaro", &Controller1::lunaro)
        .field("lstMarcadoresLunaroActivos", &Controller1::lstMarcadoresLunaroActivos)
        .field("lstMarcadoresMorvenaActivos", &Controller1::lstMarcadoresMorvenaActivos)
        .field("currentMarcador", &Controller1::currentMarcador)
        .field("isRegistered", &Controller1::isRegistered)
        .op("MarcadorFound", &Controller1::MarcadorFound)
        .op("MarcadorLost", &Controller1::MarcadorLost)
        .op("ChangeFather", &Controller1::ChangeFather)
        .op("ChangeFatherAndPlay", &Controller1::ChangeFatherAndPlay)
        .op("ChangeFatherAndPlayTheOther", &Controller1::ChangeFatherAndPlayTheOther)
        .op("PlayMorvena", &Controller1::PlayMorvena)
        .op("PlayLunaro", &Controller1::PlayLunaro)
        .op("StopMorvena", &Controller1::StopMorvena)
        .op("StopLunaro", &Controller1::StopLunaro)
        .op("PauseMorvena", &Controller1::PauseMorvena)
        .op("PauseLunaro", &Controller1::PauseLunaro)
        .op("UnPauseMorvena", &Controller1::UnPauseMorvena)
        .op("UnPauseLunaro", &Controller1::UnPauseLunaro);
}

}  // namespace quelvaro
