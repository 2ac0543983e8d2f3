/*
 * Button clicks and key presses end in the same two methods, which write a log line and set
 * acabado2. That flag is static, so all instances share one value and a request made on one is
 * seen by the others. The click handlers are connected in onEnable and taken off again in
 * onDisable. The intro is separate from the flag: AnimationRunning only builds a routine from
 * morvena and returns it for a caller to start.
 */
#include "show/AnimacionMorvena.h"

#include "engine/DebugLog.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "show/Figuras_Motions.h"
#include "show/IntroRoutine.h"

namespace quelvaro {

void AnimacionMorvena::onEnable() {
    if (btnA) btnA->onClick.subscribe(this, &AnimacionMorvena::AnimarMorvena);
    if (btnS) btnS->onClick.subscribe(this, &AnimacionMorvena::AcabarMorvena);
}

void AnimacionMorvena::onDisable() {
    if (btnA) btnA->onClick.unsubscribe(this, &AnimacionMorvena::AnimarMorvena);
    if (btnS) btnS->onClick.unsubscribe(this, &AnimacionMorvena::AcabarMorvena);
}

void AnimacionMorvena::update() {
    engine::Input& input = world().input();
    // The key writes a second log line with the node name, which the button does not. With A and S
    // pressed in the same frame, S is handled last and acabado2 ends up true.
    if (input.getKeyDown("a")) {
        AnimarMorvena();
        log().log("Empezar Morvena: " + node().name());
    }
    if (input.getKeyDown("s")) AcabarMorvena();
}

void AnimacionMorvena::AnimarMorvena() {
    log().log("AnimarMorvena");
    acabado2 = false;
}

void AnimacionMorvena::AcabarMorvena() {
    log().log("ACABAR Morvena: " + node().name());
    acabado2 = true;
}

engine::Routine AnimacionMorvena::AnimationRunning() { return playIntroOnce(morvena, log()); }

void AnimacionMorvena::describe(engine::TypeBuilder<AnimacionMorvena>& t) {
    // acabado2 goes through accessors because a static member has no pointer-to-member for field()
    // to take.
    t.field("GlobalQuillet", &AnimacionMorvena::GlobalQuillet)
        .field("morvena", &AnimacionMorvena::morvena)
        .field("FM", &AnimacionMorvena::FM)
        .field("animacionesMorvena", &AnimacionMorvena::animacionesMorvena)
        .field("btnA", &AnimacionMorvena::btnA)
        .field("btnS", &AnimacionMorvena::btnS)
        .property("acabado2", &AnimacionMorvena::getAcabado2, &AnimacionMorvena::setAcabado2)
        .op("AnimarMorvena", &AnimacionMorvena::AnimarMorvena)
        .op("AcabarMorvena", &AnimacionMorvena::AcabarMorvena)
        .op("PauseMorvena", &AnimacionMorvena::PauseMorvena)
        .op("RestartMorvena", &AnimacionMorvena::RestartMorvena);
}

}  // namespace quelvaro
