// The alternative controller: label lists from the hub's label events, the
// parenting-based anchoring, and its case-sensitive experience test.
#include <gtest/gtest.h>

#include "devtools/Controller1.h"
#include "engine/World.h"
#include "experience/ARScene.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/QuelvaroEvents.h"

using namespace quelvaro;

using namespace engine;
using quelvaro::Controller1;

namespace {

// The controller is given ARScene components, and the tests watch the nodes that carry them. The
// label nodes' names start with the experience they belong to, which decides the list a label goes
// into.
struct Controller1Test : ::testing::Test {
    World world;
    Node* labelMorvena = world.createNode("Morvena_Vospel");
    Node* labelLunaro = world.createNode("Lunaro_Tinto");
    Node* morvenaRoot = world.createNode("MorvenaRoot");
    Node* lunaroRoot = world.createNode("LunaroRoot");
    Node* controllerNode = world.createNode("Controller");
    ManagerEtiquetas* manager = nullptr;
    Controller1* controller = nullptr;

    Controller1Test() {
        // The reset must come before the controller is added. It subscribes to the hub as it is
        // created, and a later reset would remove those subscriptions.
        QuelvaroEvents::Reset();
        manager = controllerNode->addComponent<ManagerEtiquetas>();
        controller = controllerNode->addComponent<Controller1>();
        controller->morvena = morvenaRoot->addComponent<ARScene>();
        controller->lunaro = lunaroRoot->addComponent<ARScene>();
    }
    ~Controller1Test() override { QuelvaroEvents::Reset(); }
};

}  // namespace

TEST_F(Controller1Test, KeepsItsListsFromTheHubWhileEnabled) {
    QuelvaroEvents::CallMarcadorFound(labelMorvena);
    QuelvaroEvents::CallMarcadorFound(labelMorvena);  // already listed: unchanged
    EXPECT_EQ(controller->lstMarcadoresMorvenaActivos.size(), 1u);
    // The flag reflects the latest found: true here because the label was already listed, false
    // below for a label that is new.
    EXPECT_TRUE(controller->isRegistered);
    QuelvaroEvents::CallMarcadorFound(labelLunaro);
    EXPECT_FALSE(controller->isRegistered);
    EXPECT_EQ(controller->lstMarcadoresLunaroActivos.size(), 1u);

    // A loss of a label never found changes no list but still reactivates the labels.
    manager->areActive = false;
    // The name belongs to the Morvena experience, so the loss concerns the Morvena list, which
    // holds a different label and must keep it.
    Node* stranger = world.createNode("Morvena_Quenta");
    QuelvaroEvents::CallMarcadorLost(stranger);
    EXPECT_EQ(controller->lstMarcadoresMorvenaActivos.size(), 1u);
    EXPECT_TRUE(manager->areActive);

    // Found twice but listed once, so a single loss empties the list.
    QuelvaroEvents::CallMarcadorLost(labelMorvena);
    EXPECT_TRUE(controller->lstMarcadoresMorvenaActivos.empty());

    controller->setEnabled(false);
    QuelvaroEvents::CallMarcadorFound(labelMorvena);
    EXPECT_TRUE(controller->lstMarcadoresMorvenaActivos.empty());
}

TEST_F(Controller1Test, AnchorsByParentingAndOnlyThePlayVariantShowsTheExperience) {
    labelMorvena->setLocalPosition({1, 2, 3});
    morvenaRoot->setLocalPosition({9, 9, 9});
    // The name is passed in lower case, unlike the node's own name, because the experience test is
    // case-sensitive.
    controller->ChangeFatherAndPlay(labelMorvena, "morvena_vospel");
    EXPECT_EQ(morvenaRoot->parent(), labelMorvena);
    EXPECT_EQ(morvenaRoot->localPosition(), (Vec3{0, 0, 0}));
    // The root was active until now, so this variant anchors it and also hides it.
    EXPECT_FALSE(morvenaRoot->activeSelf());
    EXPECT_EQ(controller->currentMarcador, "morvena");

    // Nearly stopped time, so that the exact 1.0 checked below can come only from the call that
    // shows the experience.
    world.setTimeScale(0.0001);
    controller->ChangeFatherAndPlayTheOther(labelLunaro, "lunaro_tinto");
    EXPECT_EQ(lunaroRoot->parent(), labelLunaro);
    EXPECT_TRUE(lunaroRoot->activeSelf());
    EXPECT_FALSE(morvenaRoot->activeSelf());
    EXPECT_EQ(world.timeScale(), 1.0);
    // What is kept is the experience and not the whole label name: "lunaro_tinto" leaves "lunaro".
    // IsSameClass therefore accepts "lunaro_blanco", another label of the same experience.
    EXPECT_EQ(controller->currentMarcador, "lunaro");
    EXPECT_TRUE(controller->IsSameClass("lunaro_blanco"));
    EXPECT_FALSE(controller->IsSameClass("morvena_vospel"));
}

TEST_F(Controller1Test, ExperienceTestIsCaseSensitive) {
    struct Case {
        const char* text;
        bool morvena, lunaro;
    };
    // One capital is enough to fail, as "Lunaro_Tinto" shows, and the empty text belongs to
    // neither experience.
    for (Case c : {Case{"morvena_vospel", true, false}, Case{"MORVENA_VOSPEL", false, false},
                   Case{"Lunaro_Tinto", false, false}, Case{"lunaro_tinto", false, true}, Case{"", false, false}}) {
        EXPECT_EQ(controller->IsMorvena(c.text), c.morvena) << c.text;
        EXPECT_EQ(controller->IsLunaro(c.text), c.lunaro) << c.text;
    }
    // Unknown names do nothing.
    controller->ChangeFatherAndPlayTheOther(labelMorvena, "MORVENA");
    // "MORVENA" matches neither experience, so no root is moved, although the label passed with it
    // is a valid node.
    EXPECT_EQ(morvenaRoot->parent(), nullptr);
}
