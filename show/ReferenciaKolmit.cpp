#include "show/ReferenciaKolmit.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace quelvaro {

void ReferenciaKolmit::awake() { kolmitAudioSource = node().getComponent<engine::AudioSource>(); }

void ReferenciaKolmit::KnockKnock() { startRoutine(PlayAudio(), "PlayAudio"); }

engine::Routine ReferenciaKolmit::PlayAudio() {
    // Each play restarts the clip, so a longer clip is cut by the next knock.
    kolmitAudioSource->play();
    co_await engine::seconds(0.3);
    kolmitAudioSource->play();
    co_await engine::seconds(0.3);
    kolmitAudioSource->play();
}

void ReferenciaKolmit::describe(engine::TypeBuilder<ReferenciaKolmit>& t) { t.op("KnockKnock", &ReferenciaKolmit::KnockKnock); }

}  // namespace quelvaro
