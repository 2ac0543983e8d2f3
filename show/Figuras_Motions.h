// The Morvena ring show's cues: performers enter and leave, the curtain, the
// poster, the music, the applause, the intro and the end of the show, each an
// operation the show animation's events call by name. It also makes every
// showing start from the same stage: the curtain scales and the cast's
// active flags are recorded when the show node is enabled and put back, with
// the show animation rewound, when it is disabled.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"

namespace quelvaro {

class Figuras_Motions : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Figuras_Motions>& type);
    engine::Ref<engine::Node> personajesParent;
    std::vector<engine::Ref<engine::Node>> keepActiveOnDisableObjects;  // kept for the scene; unused
    engine::Ref<engine::Node> publico;                                  // kept for the scene; unused
    engine::Ref<engine::Node> Quenta;
    engine::Ref<engine::Node> Vospel;
    engine::Ref<engine::Node> Halvic;
    engine::Ref<engine::Node> Tirrosa;
    engine::Ref<engine::Node> Pendrel;
    engine::Ref<engine::Node> Kolmit;
    engine::Ref<engine::Node> KolmitThrow;
    engine::Ref<engine::Node> Durnake;
    engine::Ref<engine::Node> Wertul;
    engine::Ref<engine::Node> Listrago;
    engine::Ref<engine::Node> Nombrix;
    engine::Ref<engine::Node> Sivelt;
    engine::Ref<engine::Node> Ombrada;
    engine::Ref<engine::ParticleSystem> Aparicion;
    engine::Ref<engine::Node> Rascoll_In;
    engine::Ref<engine::Node> cartel_In;
    engine::Ref<engine::Node> Rascoll_Out;
    engine::Ref<engine::Node> Telon_L;
    engine::Ref<engine::Node> Telon_R;
    engine::Ref<engine::Node> MorvenaAparicion;
    engine::Ref<engine::Node> Music;
    engine::Ref<engine::Node> Aplausos;

    void onEnable() override;
    void onDisable() override;

    // Performer cues.
    void VospelOn() { activate(Vospel, "Vospel", true); }
    void VospelOff() { activate(Vospel, "Vospel", false); }
    void quentaOn() { activate(Quenta, "Quenta", true); }
    void quentaOff();
    void DurnakeOn() { activate(Durnake, "Durnake", true); }
    void DurnakeOff() { activate(Durnake, "Durnake", false); }
    void HalvicOn();
    void HalvicOff() { activate(Halvic, "Halvic", false); }
    void TirrosaOn() { activate(Tirrosa, "Tirrosa", true); }
    void TirrosaOff() { activate(Tirrosa, "Tirrosa", false); }
    void PendrelOn() { activate(Pendrel, "Pendrel", true); }
    void PendrelOff() { activate(Pendrel, "Pendrel", false); }
    void KolmitOn() { activate(Kolmit, "Kolmit", true); }
    void KolmitOff() { activate(Kolmit, "Kolmit", false); }
    void KolmitThrowOn() { activate(KolmitThrow, "KolmitThrow", true); }
    void KolmitThrowOff() { activate(KolmitThrow, "KolmitThrow", false); }
    void WertulOn() { activate(Wertul, "Wertul", true); }
    void WertulOff();
    void ListragoOn() { activate(Listrago, "Listrago", true); }
    void ListragoOff() { activate(Listrago, "Listrago", false); }
    void NombrixOn() { activate(Nombrix, "Nombrix", true); }
    void NombrixOff() { activate(Nombrix, "Nombrix", false); }
    void SiveltOn() { activate(Sivelt, "Sivelt", true); }
    void SiveltOff() { activate(Sivelt, "Sivelt", false); }
    void OmbradaOn();
    void OmbradaOff();

    // Stage cues.
    void Rascoll_InOn() { activate(Rascoll_In, "Rascoll_In", true); }
    void Rascoll_InOff() { activate(Rascoll_In, "Rascoll_In", false); }
    void Cartel_InOn() { showPoster(true); }
    void Cartel_InOff() { showPoster(false); }
    void Rascoll_OutOn() { activate(Rascoll_Out, "Rascoll_Out", true); }
    void Rascoll_OutOff() { activate(Rascoll_Out, "Rascoll_Out", false); }
    // Both halves hold the clips under the left half's names.
    void Telon_L_Up() { playClip(Telon_L, "Telon_L", "Telon_L_up"); }
    void Telon_L_Down() { playClip(Telon_L, "Telon_L", "Telon_L_down"); }
    void Telon_R_Up() { playClip(Telon_R, "Telon_R", "Telon_L_up"); }
    void Telon_R_Down() { playClip(Telon_R, "Telon_R", "Telon_L_down"); }
    void musicOn() { playSound(Music, "Music"); }
    void AplausoOn() { playSound(Aplausos, "Aplausos"); }
    void MorvenaAparicionIn();
    void MorvenaAparicionOut();
    void acabarMorvena();

    // Puts back the curtain scales and the cast snapshot.
    void ResetAllQuillet();
    // Deactivates the show's top-most ancestor and sets its local scale.
    void RestoreScale(engine::Vec3 originalScale);
    // The intro's routine, started by MorvenaAparicionIn.
    engine::Routine AnimationRunning();

    engine::Vec3 telonLeftOriginalScale{0, 0, 0};
    engine::Vec3 telonRightOriginalScale{0, 0, 0};
    // The cast snapshot: each child and grandchild of personajesParent and its own flag.
    std::unordered_map<const engine::Node*, bool> dictEnableStates;

private:
    static void activate(const engine::Ref<engine::Node>& node, const char* field, bool on);
    void showPoster(bool on);
    void playAppearance();
    static void playClip(const engine::Ref<engine::Node>& curtain, const char* field, const char* clip);
    static void playSound(const engine::Ref<engine::Node>& node, const char* field);
    void restoreFlag(engine::Node& node) const;
};

}  // namespace quelvaro
