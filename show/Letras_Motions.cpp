/*
 * Turns a cue into a change on one of two posters: the helpers here fetch the renderer and the
 * animation of the given node and act on them. The poster itself holds the only state, namely the
 * picture last set and the clip last played. Nothing records which figure is showing, so the order
 * of the cues decides what is seen. The registration at the end ties the names used from outside
 * to these members.
 */
#include "show/Letras_Motions.h"

#include "engine/Animation.h"
#include "engine/Renderer.h"
#include "engine/TypeRegistry.h"
#include "show/ComponentOn.h"

namespace quelvaro {

// The picture is set before the clip starts, so the fade does not bring up the previous caption. A
// second call on the same poster replaces the picture, and a null `picture` clears the texture
// instead of leaving the old one.
void Letras_Motions::fadeIn(const engine::Ref<engine::Node>& poster, const char* field,
                            const engine::Texture* picture) {
    // The renderer's own copy, so other objects sharing the material keep their picture.
    componentOn<engine::Renderer>(poster, field, "renderer").material()->mainTexture = picture;
    // Playing "Fade_in" stops a "Fade_out" still running on this poster.
    componentOn<engine::Animation>(poster, field, "animation").play("Fade_in");
}

// Leaves the texture in place, because the caption has to stay visible while the clip runs. It
// fades whatever the poster shows, whichever figure's cue called it.
void Letras_Motions::fadeOut(const engine::Ref<engine::Node>& poster, const char* field) {
    componentOn<engine::Animation>(poster, field, "animation").play("Fade_out");
}

// Fields and cues are looked up by these strings, so renaming a member in C++ must leave its
// string as it is.
void Letras_Motions::describe(engine::TypeBuilder<Letras_Motions>& t) {
    t.field("rascoll", &Letras_Motions::rascoll)
        .field("halvic_Vino", &Letras_Motions::halvic_Vino)
        .field("rascoll_Vino", &Letras_Motions::rascoll_Vino)
        .field("quenta_Vino", &Letras_Motions::quenta_Vino)
        .field("listrago_Vino", &Letras_Motions::listrago_Vino)
        .field("vospel_Vino", &Letras_Motions::vospel_Vino)
        .field("sivelt_Vino", &Letras_Motions::sivelt_Vino)
        .field("durnake_Vino", &Letras_Motions::durnake_Vino)
        .field("kolmit_Vino", &Letras_Motions::kolmit_Vino)
        .field("pendrel_Vino", &Letras_Motions::pendrel_Vino)
        .field("nombrix_Vino", &Letras_Motions::nombrix_Vino)
        .field("wertul_Vino", &Letras_Motions::wertul_Vino)
        .field("ombrada_Vino", &Letras_Motions::ombrada_Vino)
        .field("tirrosa_Vino", &Letras_Motions::tirrosa_Vino)
        .field("Cartel_L", &Letras_Motions::Cartel_L)
        .field("Cartel_R", &Letras_Motions::Cartel_R);
    t.op("Vino_RascollOn", &Letras_Motions::Vino_RascollOn).op("Vino_RascollOff", &Letras_Motions::Vino_RascollOff);
    t.op("Vino_HalvicOn", &Letras_Motions::Vino_HalvicOn).op("Vino_HalvicOff", &Letras_Motions::Vino_HalvicOff);
    t.op("Vino_QuentaOn", &Letras_Motions::Vino_QuentaOn).op("Vino_QuentaOff", &Letras_Motions::Vino_QuentaOff);
    t.op("Vino_VospelOn", &Letras_Motions::Vino_VospelOn).op("Vino_VospelOff", &Letras_Motions::Vino_VospelOff);
    t.op("Vino_WertulOn", &Letras_Motions::Vino_WertulOn).op("Vino_WertulOff", &Letras_Motions::Vino_WertulOff);
    t.op("Vino_TirrosaOn", &Letras_Motions::Vino_TirrosaOn).op("Vino_TirrosaOff", &Letras_Motions::Vino_TirrosaOff);
    t.op("Vino_DurnakeOn", &Letras_Motions::Vino_DurnakeOn).op("Vino_DurnakeOff", &Letras_Motions::Vino_DurnakeOff);
    t.op("Vino_KolmitOn", &Letras_Motions::Vino_KolmitOn).op("Vino_KolmitOff", &Letras_Motions::Vino_KolmitOff);
    t.op("Vino_ListragoOn", &Letras_Motions::Vino_ListragoOn).op("Vino_ListragoOff", &Letras_Motions::Vino_ListragoOff);
    t.op("Vino_NombrixOn", &Letras_Motions::Vino_NombrixOn).op("Vino_NombrixOff", &Letras_Motions::Vino_NombrixOff);
    t.op("Vino_PendrelOn", &Letras_Motions::Vino_PendrelOn).op("Vino_PendrelOff", &Letras_Motions::Vino_PendrelOff);
    t.op("Vino_SiveltOn", &Letras_Motions::Vino_SiveltOn).op("Vino_SiveltOff", &Letras_Motions::Vino_SiveltOff);
    t.op("Vino_OmbradaOn", &Letras_Motions::Vino_OmbradaOn).op("Vino_OmbradaOff", &Letras_Motions::Vino_OmbradaOff);
}

}  // namespace quelvaro
