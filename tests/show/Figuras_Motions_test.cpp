// The performer show's cues and the stage it puts back after every showing.
#include "engine/Animation.h"
#include "engine/MeshRenderer.h"
#include "show/Figuras_Motions.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using quelvaro::Figuras_Motions;
using quelvaro::NoParamsDelegate;
using quelvaro::QuelvaroEvents;

namespace {

// Members are initialised in declaration order, so each parent node exists before its children.
// The show node starts inactive and is activated only at the end of the constructor, once the
// references are in place, because Figuras_Motions records the cast's flags when it is enabled.
struct FigurasTest : ShowWorld {
    Node* show = node("Show", nullptr, false);
    Node* cast = node("Cast", show);
    Node* vospel = node("Vospel", cast, false);
    Node* quenta = node("Quenta", cast);
    Node* wertul = node("Wertul", cast, false);
    Node* wertulHat = node("Hat", wertul);
    Node* wertulCane = node("Cane", wertul);
    Node* deep = node("Deep", wertulHat, false);  // three levels below the cast
    Node* halvic = node("Halvic", cast, false);
    Node* curtainL = node("Telon_L", show);
    Node* curtainR = node("Telon_R", show);
    Node* intro = node("MorvenaAparicion", show, false);
    Node* poster = node("cartel_In", show);
    Animation* showAnimation = show->addComponent<Animation>();
    Animation* leftClips = curtainL->addComponent<Animation>();
    Animation* rightClips = curtainR->addComponent<Animation>();
    Animation* introClip = intro->addComponent<Animation>();
    Figuras_Motions* fm = show->addComponent<Figuras_Motions>();

    FigurasTest() {
        showAnimation->clip = clip("Show", 60);
        // Both curtains get clips with the left curtain's names, which is what the right curtain's
        // cues ask for.
        for (Animation* a : {leftClips, rightClips}) a->clips = {clip("Telon_L_up", 1), clip("Telon_L_down", 1)};
        introClip->clip = clip("Intro", 0.5f);
        introClip->playAutomatically = false;
        poster->addComponent<MeshRenderer>();
        // The two curtains differ in x scale, 1 against 3, so a restore that mixed them up would
        // fail the comparison.
        curtainL->setLocalScale({1, 2, 1});
        curtainR->setLocalScale({3, 2, 1});
        fm->personajesParent = cast;
        fm->Vospel = vospel;
        fm->Quenta = quenta;
        fm->Wertul = wertul;
        fm->Halvic = halvic;
        fm->Telon_L = curtainL;
        fm->Telon_R = curtainR;
        fm->MorvenaAparicion = intro;
        fm->cartel_In = poster;
        show->setActive(true);
    }
};

}  // namespace

// Every figure touched here ends up in a state other than its starting one, except Wertul, whose
// children are switched off by WertulOff instead. Hiding the show must then bring back the flags
// and scales recorded when it was activated.
TEST_F(FigurasTest, DisablingPutsBackTheCastAndCurtainsAndRewindsTheShow) {
    // Two seconds into a 60 second clip leaves the show well away from time 0, so the rewind check
    // below means something.
    run(2.0);
    fm->VospelOn();
    fm->quentaOff();
    fm->WertulOn();
    fm->WertulOff();
    deep->setActive(true);
    curtainL->setLocalScale({0, 0, 0});
    curtainR->setLocalScale({5, 5, 5});
    show->setActive(false);

    EXPECT_FALSE(vospel->activeSelf());
    EXPECT_TRUE(quenta->activeSelf());
    EXPECT_FALSE(wertul->activeSelf());
    EXPECT_TRUE(wertulHat->activeSelf());
    EXPECT_TRUE(wertulCane->activeSelf());
    EXPECT_TRUE(deep->activeSelf()) << "three levels down is not part of the snapshot";
    EXPECT_EQ(curtainL->localScale(), (Vec3{1, 2, 1}));
    EXPECT_EQ(curtainR->localScale(), (Vec3{3, 2, 1}));
    EXPECT_EQ(showAnimation->time("Show"), 0.0f);

    show->setActive(true);  // the next showing plays from the start
    EXPECT_TRUE(showAnimation->isPlaying("Show"));
    // The count is taken after a second activation, so it also shows that entries do not pile up
    // from one showing to the next.
    EXPECT_EQ(fm->dictEnableStates.size(), 6u);  // four figures, two of Wertul's children
}

// WertulOff clears the flags of Wertul and of its hat and cane, while WertulOn sets only Wertul's
// own. The children come back with the recorded flags when the show is disabled.
TEST_F(FigurasTest, WertulOffThenOnShowsWertulWithoutItsChildrenUntilTheRestore) {
    fm->WertulOff();
    fm->WertulOn();
    EXPECT_TRUE(wertul->activeSelf());
    EXPECT_FALSE(wertulHat->activeSelf());
    EXPECT_FALSE(wertulCane->activeSelf());
    show->setActive(false);
    EXPECT_TRUE(wertulHat->activeSelf());
    EXPECT_TRUE(wertulCane->activeSelf());
}

TEST_F(FigurasTest, HalvicClearsTheStageAndLogsQuentaOffEvenWhenSheIsGone) {
    fm->quentaOff();
    // Drops whatever the first quentaOff wrote, so the single line expected below can only come
    // from HalvicOn.
    log->entries.clear();
    fm->HalvicOn();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Quenta OFF"}));
    EXPECT_FALSE(quenta->activeSelf());
    EXPECT_FALSE(wertulHat->activeSelf());
    EXPECT_TRUE(halvic->activeSelf());
}

// The intro clip lasts 0.5 s. The second cue comes at 0.2 s, in the middle of the playing, and the
// run then goes on to 0.8 s, past the end, so a restart would show up as an extra line.
TEST_F(FigurasTest, IntroWritesOnePairOfLinesPerActualPlaying) {
    fm->MorvenaAparicionIn();
    run(0.2);
    fm->MorvenaAparicionIn();  // while it plays: no restart, no second pair
    EXPECT_TRUE(intro->activeSelf());
    run(0.6);
    EXPECT_EQ(texts(), (std::vector<std::string>{"MorvenaIntro animation started.", "MorvenaIntro animation ended."}));

    fm->MorvenaAparicionOut();
    EXPECT_FALSE(intro->activeSelf());
    fm->MorvenaAparicionIn();  // finished: it plays again
    run(0.8);
    // The log is not cleared between the two playings, so the totals are one pair from each.
    EXPECT_EQ(count("MorvenaIntro animation started."), 2);
    EXPECT_EQ(count("MorvenaIntro animation ended."), 2);
}

// Each curtain has its own Animation, so a clip name shared by both starts only on the curtain
// that was cued.
TEST_F(FigurasTest, RightCurtainPlaysTheLeftNamesOnItsOwnClips) {
    fm->Telon_R_Up();
    EXPECT_TRUE(rightClips->isPlaying("Telon_L_up"));
    EXPECT_FALSE(leftClips->isPlaying());
    fm->Telon_L_Down();
    EXPECT_TRUE(leftClips->isPlaying("Telon_L_down"));
    EXPECT_TRUE(rightClips->isPlaying("Telon_L_up"));
}

TEST_F(FigurasTest, PosterCuesSwitchTheRendererNotTheNode) {
    fm->Cartel_InOff();
    EXPECT_FALSE(poster->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(poster->activeSelf());
    fm->Cartel_InOn();
    EXPECT_TRUE(poster->getComponent<MeshRenderer>()->enabled());
}

// The first call happens before anyone subscribes. A count of 1 at the end shows that it was not
// kept and delivered to the later listener.
TEST_F(FigurasTest, EndOfShowReachesTheHubOnce) {
    fm->acabarMorvena();  // nobody listening: nothing happens
    int ends = 0;
    QuelvaroEvents::OnSceneAnimationEnds.subscribe(NoParamsDelegate::make(&ends, "count", [&ends] { ++ends; }));
    fm->acabarMorvena();
    EXPECT_EQ(ends, 1);
}

TEST_F(FigurasTest, WithoutTheCastParentOnlyTheCurtainsComeBackAndTheErrorIsLogged) {
    // The reference is cleared while the show is hidden, so the next activation finds no cast
    // parent and records nothing. Vospel then stays on after the second hiding, because there is
    // no recorded flag to put back, while the curtain scales do not depend on the cast parent.
    show->setActive(false);
    fm->personajesParent = nullptr;
    show->setActive(true);
    EXPECT_TRUE(fm->dictEnableStates.empty());
    fm->VospelOn();
    curtainL->setLocalScale({9, 9, 9});
    // Clearing the log just before hiding means the one error counted below comes from the
    // disabling, not from the activation without a parent.
    log->entries.clear();
    show->setActive(false);
    EXPECT_TRUE(vospel->activeSelf());
    EXPECT_EQ(curtainL->localScale(), (Vec3{1, 2, 1}));
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].level, LogLevel::error);
    EXPECT_EQ(log->entries[0].text, "Referencia no asignada en Inspector: personajesParent");
}

TEST_F(FigurasTest, CueOnAnUnassignedFigureIsAnErrorLineNotACrash) {
    // clipStore owns the clip and the Animation gets only a raw pointer, so the clip has to stay
    // in the store while it can still play.
    AnimationClip* c = clipStore.emplace_back(std::make_unique<AnimationClip>()).get();
    c->name = "Cues";
    c->length = 1;
    // The fixture never assigns Sivelt, so the cue at 0.05 s fails. The cue at 0.1 s follows in
    // the same clip, and the 0.3 s run passes both.
    c->events = {{0.05f, "SiveltOn", nullptr}, {0.1f, "VospelOn", nullptr}};
    showAnimation->clips = {c};
    showAnimation->play("Cues");
    run(0.3);
    EXPECT_TRUE(vospel->activeSelf()) << "the cue after the failing one still runs";
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries[0].level, LogLevel::error);
    EXPECT_NE(log->entries[0].text.find("Sivelt is not assigned"), std::string::npos);
}
