// Wine captions of the Morvena show: puts the caption picture of a figure on
// its poster (the poster's own material) and fades it in, or fades it out.
// Every operation is a cue called by name by the show animation's events.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Texture.h"

namespace quelvaro {

// Each figure has an On and an Off cue tied to a fixed poster, and no cue checks what another one
// did. After Vino_HalvicOn and then Vino_VospelOn, both on Cartel_R, the poster carries
// vospel_Vino, and a late Vino_HalvicOff would fade that picture out. Cues for the same side must
// therefore come in turn, while cues for opposite sides can overlap.
class Letras_Motions : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Letras_Motions>& type);
    // Shown by Vino_RascollOn; the other On cues take a picture whose name ends in _Vino.
    const engine::Texture* rascoll = nullptr;
    // The pictures are plain pointers that this class never frees, so they have to outlive their
    // use on the posters. One left null makes its cue clear the poster's texture.
    const engine::Texture* halvic_Vino = nullptr;
    const engine::Texture* rascoll_Vino = nullptr;  // kept in the scene; no cue shows it
    const engine::Texture* quenta_Vino = nullptr;
    const engine::Texture* listrago_Vino = nullptr;
    const engine::Texture* vospel_Vino = nullptr;
    const engine::Texture* sivelt_Vino = nullptr;
    const engine::Texture* durnake_Vino = nullptr;
    const engine::Texture* kolmit_Vino = nullptr;
    const engine::Texture* pendrel_Vino = nullptr;
    const engine::Texture* nombrix_Vino = nullptr;
    const engine::Texture* wertul_Vino = nullptr;
    const engine::Texture* ombrada_Vino = nullptr;
    const engine::Texture* tirrosa_Vino = nullptr;
    // The cues share these two posters. Each needs both a renderer and an animation, since fadeIn
    // uses the two.
    engine::Ref<engine::Node> Cartel_L;
    engine::Ref<engine::Node> Cartel_R;

    void Vino_RascollOn() { fadeIn(Cartel_R, "Cartel_R", rascoll); }
    // An Off cue needs no picture, so the Off cues of one side differ only in name.
    void Vino_RascollOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_HalvicOn() { fadeIn(Cartel_R, "Cartel_R", halvic_Vino); }
    void Vino_HalvicOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_QuentaOn() { fadeIn(Cartel_L, "Cartel_L", quenta_Vino); }
    void Vino_QuentaOff() { fadeOut(Cartel_L, "Cartel_L"); }
    void Vino_VospelOn() { fadeIn(Cartel_R, "Cartel_R", vospel_Vino); }
    void Vino_VospelOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_WertulOn() { fadeIn(Cartel_L, "Cartel_L", wertul_Vino); }
    void Vino_WertulOff() { fadeOut(Cartel_L, "Cartel_L"); }
    void Vino_TirrosaOn() { fadeIn(Cartel_L, "Cartel_L", tirrosa_Vino); }
    void Vino_TirrosaOff() { fadeOut(Cartel_L, "Cartel_L"); }
    void Vino_DurnakeOn() { fadeIn(Cartel_R, "Cartel_R", durnake_Vino); }
    void Vino_DurnakeOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_KolmitOn() { fadeIn(Cartel_R, "Cartel_R", kolmit_Vino); }
    void Vino_KolmitOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_ListragoOn() { fadeIn(Cartel_L, "Cartel_L", listrago_Vino); }
    void Vino_ListragoOff() { fadeOut(Cartel_L, "Cartel_L"); }
    void Vino_NombrixOn() { fadeIn(Cartel_R, "Cartel_R", nombrix_Vino); }
    void Vino_NombrixOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_PendrelOn() { fadeIn(Cartel_L, "Cartel_L", pendrel_Vino); }
    void Vino_PendrelOff() { fadeOut(Cartel_L, "Cartel_L"); }
    void Vino_SiveltOn() { fadeIn(Cartel_R, "Cartel_R", sivelt_Vino); }
    void Vino_SiveltOff() { fadeOut(Cartel_R, "Cartel_R"); }
    void Vino_OmbradaOn() { fadeIn(Cartel_L, "Cartel_L", ombrada_Vino); }
    void Vino_OmbradaOff() { fadeOut(Cartel_L, "Cartel_L"); }

private:
    // `field` names the member passed as `poster`, so the two arguments have to agree.
    static void fadeIn(const engine::Ref<engine::Node>& poster, const char* field, const engine::Texture* picture);
    static void fadeOut(const engine::Ref<engine::Node>& poster, const char* field);
};

}  // namespace quelvaro
