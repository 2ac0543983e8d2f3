// Wine captions: the right picture on the right poster, fading in and out.
#include "engine/Animation.h"
#include "engine/MeshRenderer.h"
#include "engine/Texture.h"
#include "show/Letras_Motions.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using quelvaro::Letras_Motions;

namespace {

// Two posters start with one shared picture and carry one-second clips named Fade_in and Fade_out;
// the tests call the caption cues and read back the drawn picture and the playing clip. Pictures
// are compared by address, so a wrong texture cannot pass by looking alike. The posters are built
// during member initialisation and store the address of the shared texture, which is therefore
// declared before them.
struct LetrasTest : ShowWorld {
    Texture shared{.name = "shared", .color = {1, 1, 1, 1}};
    Texture halvic{.name = "halvic", .color = {1, 0, 0, 1}};
    Texture vospel{.name = "vospel", .color = {0, 1, 0, 1}};
    Texture quenta{.name = "quenta", .color = {0, 0, 1, 1}};
    Texture rascoll{.name = "rascoll", .color = {1, 1, 0, 1}};
    Texture rascollVino{.name = "rascoll_Vino", .color = {0, 1, 1, 1}};
    Node* left = poster("Cartel_L");
    Node* right = poster("Cartel_R");
    Letras_Motions* letras = node("Captions")->addComponent<Letras_Motions>();

    Node* poster(const std::string& name) {
        Node* p = node(name);
        p->addComponent<MeshRenderer>()->sharedMaterial.mainTexture = &shared;
        p->addComponent<Animation>()->clips = {clip("Fade_in", 1), clip("Fade_out", 1)};
        return p;
    }
    LetrasTest() {
        letras->Cartel_L = left;
        letras->Cartel_R = right;
        letras->halvic_Vino = &halvic;
        letras->vospel_Vino = &vospel;
        letras->quenta_Vino = &quenta;
        letras->rascoll = &rascoll;
        letras->rascoll_Vino = &rascollVino;
    }
    // Reads the material this renderer draws with, since a cue changes that one and leaves
    // sharedMaterial alone.
    static const Texture* picture(Node* p) { return p->getComponent<MeshRenderer>()->drawnMaterial().mainTexture; }
    static Animation* fades(Node* p) { return p->getComponent<Animation>(); }
};

}  // namespace

TEST_F(LetrasTest, OnCueSetsThePictureOnItsOwnPosterAndFadesIn) {
    letras->Vino_HalvicOn();
    EXPECT_EQ(picture(right), &halvic);
    EXPECT_TRUE(fades(right)->isPlaying("Fade_in"));
    EXPECT_EQ(picture(left), &shared) << "the other poster is untouched";
    EXPECT_FALSE(fades(left)->isPlaying());
    EXPECT_EQ(right->getComponent<MeshRenderer>()->sharedMaterial.mainTexture, &shared)
        << "the shared material keeps its picture for everyone else";
    // Quenta's caption belongs to the left poster, Halvic's to the right.
    letras->Vino_QuentaOn();
    EXPECT_EQ(picture(left), &quenta);
}

TEST_F(LetrasTest, RascollShowsItsCaptionNotTheSecondPicture) {
    letras->Vino_RascollOn();
    // Both textures are assigned in the fixture, so picking rascoll_Vino would fail here.
    EXPECT_EQ(picture(right), &rascoll);
}

TEST_F(LetrasTest, NextFigureCutsAFadeOutShortAndSecondOnChangesThePictureAtOnce) {
    letras->Vino_HalvicOn();
    run(1.0);
    letras->Vino_HalvicOff();
    // Only 0.3 s into a one-second clip, so the fade-out is still playing when the next figure's
    // cue arrives.
    run(0.3);
    EXPECT_TRUE(fades(right)->isPlaying("Fade_out"));
    letras->Vino_VospelOn();
    EXPECT_FALSE(fades(right)->isPlaying("Fade_out"));
    EXPECT_TRUE(fades(right)->isPlaying("Fade_in"));
    EXPECT_EQ(picture(right), &vospel);
    letras->Vino_HalvicOn();  // no Off between: the picture switches, Fade_in again
    EXPECT_EQ(picture(right), &halvic);
    EXPECT_TRUE(fades(right)->isPlaying("Fade_in"));
}

TEST_F(LetrasTest, OffCueWithoutOnFadesOutWhateverThePosterHolds) {
    letras->Vino_QuentaOff();
    EXPECT_TRUE(fades(left)->isPlaying("Fade_out"));
    // An off cue starts the fade and leaves the picture as it was.
    EXPECT_EQ(picture(left), &shared);
}
