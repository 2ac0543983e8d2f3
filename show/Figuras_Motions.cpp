/*
 * The cues rest on a few small helpers that switch a node, a renderer, a clip or a sound, and
 * throw MissingReference with the field's name when the node is not set. Around them, onEnable
 * takes a snapshot of the curtain scales and two levels of the cast, and onDisable writes it back
 * through ResetAllQuillet. A reset before the first enable would give the curtains their initial
 * zero scale. The intro runs as a routine started by a cue, and the end of the show is announced
 * through QuelvaroEvents.
 */
#include "show/Figuras_Motions.h"

#include "engine/Animation.h"
#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"
#include "show/ComponentOn.h"
#include "show/IntroRoutine.h"

namespace quelvaro {

using engine::Node;

void Figuras_Motions::activate(const engine::Ref<Node>& node, const char* field, bool on) {
    if (!node) throw engine::MissingReference(std::string(field) + " is not assigned");
    node->setActive(on);
}

void Figuras_Motions::onEnable() {
    // An unset curtain leaves its recorded scale alone, and ResetAllQuillet skips it by the same
    // test.
    if (Telon_L) telonLeftOriginalScale = Telon_L->localScale();
    if (Telon_R) telonRightOriginalScale = Telon_R->localScale();
    // The keys are plain node addresses, so entries from an earlier showing must go before new
    // ones are recorded. Without a cast parent the map stays empty.
    dictEnableStates.clear();
    if (!personajesParent) return;
    for (Node* c : personajesParent->children()) {
        dictEnableStates[c] = c->activeSelf();
        // Recording stops at grandchildren; flags changed deeper in the tree are not put back.
        for (Node* g : c->children()) dictEnableStates[g] = g->activeSelf();
    }
}

void Figuras_Motions::onDisable() {
    // A missing cast parent is only logged in the reset, not thrown, so the rewind below still
    // happens.
    ResetAllQuillet();
    if (auto* show = node().getComponent<engine::Animation>()) show->rewind();
}

void Figuras_Motions::restoreFlag(Node& n) const {
    // A cast node added after the snapshot has no entry and keeps its flag.
    auto it = dictEnableStates.find(&n);
    if (it != dictEnableStates.end()) n.setActive(it->second);
}

void Figuras_Motions::ResetAllQuillet() {
    // The curtains come before the cast check, so they are restored even when personajesParent is
    // not set.
    if (Telon_L) Telon_L->setLocalScale(telonLeftOriginalScale);
    if (Telon_R) Telon_R->setLocalScale(telonRightOriginalScale);
    if (!personajesParent) {
        log().error("Referencia no asignada en Inspector: personajesParent");
        return;
    }
    // The loops run over local lists, so a change to the child lists caused by setActive does not
    // disturb them.
    std::vector<Node*> cast = personajesParent->children();
    for (Node* c : cast) {
        restoreFlag(*c);
        std::vector<Node*> grand = c->children();
        for (Node* g : grand) restoreFlag(*g);
    }
}

void Figuras_Motions::RestoreScale(engine::Vec3 originalScale) {
    Node* top = node().root();
    // The scale changes only once the whole tree is switched off.
    top->setActive(false);
    top->setLocalScale(originalScale);
}

void Figuras_Motions::quentaOff() {
    log().log("Quenta OFF");
    activate(Quenta, "Quenta", false);
}

// Clears Wertul's children and Quenta from the stage before Halvic enters. If Wertul or Quenta is
// not set, the exception leaves Halvic as it was.
void Figuras_Motions::HalvicOn() {
    WertulOff();
    quentaOff();
    activate(Halvic, "Halvic", true);
}

// Switches off the children and leaves Wertul's own flag alone. WertulOn sets only that own flag,
// so it does not bring these children back.
void Figuras_Motions::WertulOff() {
    if (!Wertul) throw engine::MissingReference("Wertul is not assigned");
    std::vector<Node*> children = Wertul->children();
    for (Node* c : children) c->setActive(false);
}

void Figuras_Motions::playAppearance() {
    if (!Aparicion) throw engine::MissingReference("Aparicion is not assigned");
    Aparicion->play(true);  // with its child effects
}

// The same effect covers both the entrance and the exit. It is started first, so a missing
// Aparicion stops the cue before Ombrada changes.
void Figuras_Motions::OmbradaOn() {
    playAppearance();
    activate(Ombrada, "Ombrada", true);
}

void Figuras_Motions::OmbradaOff() {
    playAppearance();
    activate(Ombrada, "Ombrada", false);
}

void Figuras_Motions::showPoster(bool on) {
    // Only the renderer is switched; the poster's node stays active.
    componentOn<engine::Renderer>(cartel_In, "cartel_In", "renderer").setEnabled(on);
}

void Figuras_Motions::playClip(const engine::Ref<Node>& curtain, const char* field, const char* clip) {
    componentOn<engine::Animation>(curtain, field, "animation").play(clip);
}

void Figuras_Motions::playSound(const engine::Ref<Node>& node, const char* field) {
    componentOn<engine::AudioSource>(node, field, "audio source").play();
}

void Figuras_Motions::MorvenaAparicionIn() {
    activate(MorvenaAparicion, "MorvenaAparicion", true);
    // AnimationRunning looks up the animation at the call, before startRoutine is entered, so a
    // missing animation throws here with the node already active.
    startRoutine(AnimationRunning(), "AnimationRunning");
}

void Figuras_Motions::MorvenaAparicionOut() {
    activate(MorvenaAparicion, "MorvenaAparicion", false);
    // Rewinds so that the next entrance does not begin from where this one stopped. The node is
    // already inactive by then, even if the lookup throws.
    componentOn<engine::Animation>(MorvenaAparicion, "MorvenaAparicion", "animation").rewind();
}

void Figuras_Motions::acabarMorvena() { QuelvaroEvents::CallSceneAnimationEnds(); }

// An ordinary function that returns the routine made by playIntroOnce, not a coroutine itself, so
// its check runs at once rather than at the first step.
engine::Routine Figuras_Motions::AnimationRunning() {
    // An unset node and a node without an animation both give null, and so the same error.
    engine::Animation* intro =
        MorvenaAparicion ? MorvenaAparicion->getComponent<engine::Animation>() : nullptr;
    if (!intro) throw engine::MissingReference("MorvenaAparicion has no animation");
    return playIntroOnce(intro, log());
}

void Figuras_Motions::describe(engine::TypeBuilder<Figuras_Motions>& t) {
    using F = Figuras_Motions;
    t.field("personajesParent", &F::personajesParent)
        .field("keepActiveOnDisableObjects", &F::keepActiveOnDisableObjects)
        .field("publico", &F::publico)
        .field("Quenta", &F::Quenta)
        .field("Vospel", &F::Vospel)
        .field("Halvic", &F::Halvic)
        .field("Tirrosa", &F::Tirrosa)
        .field("Pendrel", &F::Pendrel)
        .field("Kolmit", &F::Kolmit)
        .field("KolmitThrow", &F::KolmitThrow)
        .field("Durnake", &F::Durnake)
        .field("Wertul", &F::Wertul)
        .field("Listrago", &F::Listrago)
        .field("Nombrix", &F::Nombrix)
        .field("Sivelt", &F::Sivelt)
        .field("Ombrada", &F::Ombrada)
        .field("Aparicion", &F::Aparicion)
        .field("Rascoll_In", &F::Rascoll_In)
        .field("cartel_In", &F::cartel_In)
        .field("Rascoll_Out", &F::Rascoll_Out)
        .field("Telon_L", &F::Telon_L)
        .field("Telon_R", &F::Telon_R)
        .field("MorvenaAparicion", &F::MorvenaAparicion)
        .field("Music", &F::Music)
        .field("Aplausos", &F::Aplausos)
        .field("telonLeftOriginalScale", &F::telonLeftOriginalScale)
        .field("telonRightOriginalScale", &F::telonRightOriginalScale);
    // The show animation's events find the cues by these strings, so a changed spelling or letter
    // case here cuts off the events that use the old one. Note the lower-case quentaOn and
    // musicOn.
    t.op("VospelOn", &F::VospelOn).op("VospelOff", &F::VospelOff);
    t.op("quentaOn", &F::quentaOn).op("quentaOff", &F::quentaOff);
    t.op("DurnakeOn", &F::DurnakeOn).op("DurnakeOff", &F::DurnakeOff);
    t.op("HalvicOn", &F::HalvicOn).op("HalvicOff", &F::HalvicOff);
    t.op("TirrosaOn", &F::TirrosaOn).op("TirrosaOff", &F::TirrosaOff);
    t.op("PendrelOn", &F::PendrelOn).op("PendrelOff", &F::PendrelOff);
    t.op("KolmitOn", &F::KolmitOn).op("KolmitOff", &F::KolmitOff);
    t.op("KolmitThrowOn", &F::KolmitThrowOn).op("KolmitThrowOff", &F::KolmitThrowOff);
    t.op("WertulOn", &F::WertulOn).op("WertulOff", &F::WertulOff);
    t.op("ListragoOn", &F::ListragoOn).op("ListragoOff", &F::ListragoOff);
    t.op("NombrixOn", &F::NombrixOn).op("NombrixOff", &F::NombrixOff);
    t.op("SiveltOn", &F::SiveltOn).op("SiveltOff", &F::SiveltOff);
    t.op("OmbradaOn", &F::OmbradaOn).op("OmbradaOff", &F::OmbradaOff);
    t.op("Rascoll_InOn", &F::Rascoll_InOn).op("Rascoll_InOff", &F::Rascoll_InOff);
    t.op("Cartel_InOn", &F::Cartel_InOn).op("Cartel_InOff", &F::Cartel_InOff);
    t.op("Rascoll_OutOn", &F::Rascoll_OutOn).op("Rascoll_OutOff", &F::Rascoll_OutOff);
    t.op("Telon_L_Up", &F::Telon_L_Up).op("Telon_L_Down", &F::Telon_L_Down);
    t.op("Telon_R_Up", &F::Telon_R_Up).op("Telon_R_Down", &F::Telon_R_Down);
    t.op("musicOn", &F::musicOn).op("AplausoOn", &F::AplausoOn);
    t.op("MorvenaAparicionIn", &F::MorvenaAparicionIn).op("MorvenaAparicionOut", &F::MorvenaAparicionOut);
    t.op("acabarMorvena", &F::acabarMorvena);
    // RestoreScale is the one operation here that takes an argument, the scale to set.
    t.op("ResetAllQuillet", &F::ResetAllQuillet).op("RestoreScale", &F::RestoreScale);
}

}  // namespace quelvaro
