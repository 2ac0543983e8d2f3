// The controller and label manager in a small scene built in code: the hub's
// end-of-show report, names with both range words, what a lost label does to
// a showing or switched-off experience, the performer filter on accented and
// invalid UTF-8 text, and label nodes without a label target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "experience/ARScene.h"
#include "experience/Controller.h"
#include "experience/LabelTargetHandlerWithController.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/QuelvaroEvents.h"
#include "experience/VirtualARScene.h"
#include "platform/tracking/LabelMask.h"
#include "platform/tracking/LabelTarget.h"

using namespace quelvaro;

namespace {

// A controller and a label manager are driven here by direct calls and hub events, and the outcome
// is read from the log, the active nodes and the enabled renderers. The fixture builds two
// experience roots and puts both components under test on one node, and the tests add label nodes
// as they need them. The event hub is static and would carry subscriptions from one test into the
// next, so it is reset before the scene is built and again on teardown. Tests that depend on the
// manager's label list must run a frame after creating their labels.
struct ExperienceControlTest : ::testing::Test {
    // The world shares this clock, so time moves only when a test advances it.
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();
    Controller* controller = nullptr;
    ManagerEtiquetas* manager = nullptr;

    ExperienceControlTest() {
        QuelvaroEvents::Reset();
        world.log().addSink(sink);
        engine::Node* warning = world.createNode("Warning");
        ARScene* morvena = experience("Morvena");
        ARScene* lunaro = experience("Lunaro");
        engine::Node* node = world.createNode("Controller");
        controller = node->addComponent<Controller>();
        manager = node->addComponent<ManagerEtiquetas>();
        // Fields as the scene file sets them, before the hooks run.
        controller->awake();
        controller->canvasWarningLandscape = warning;
        controller->morvena = morvena;
        controller->lunaro = lunaro;
        // Switching off and on runs the enable hook a second time, now with the three fields
        // filled in.
        controller->setEnabled(false);
        controller->setEnabled(true);
        sink->entries.clear();  // the first enable, before the fields were set, reported them missing
    }
    ~ExperienceControlTest() override { QuelvaroEvents::Reset(); }

    // The content child exists and is inactive before the components are added, so an experience
    // starts out hidden. Both bottle masks are assigned before the VirtualARScene is added.
    ARScene* experience(const std::string& name) {
        engine::Node* root = world.createNode(name);
        world.createNode(name + "Scene", root)->setActive(false);
        auto* ar = root->addComponent<ARScene>();
        ar->normalBottleMask = world.createNode("Normal", root);
        ar->frizzanteBottleMask = world.createNode("Frizzante", root);
        root->addComponent<VirtualARScene>();
        return ar;
    }
    // The handler is added last, when the target, mask and renderer it may work with are already
    // on the node. Passing false leaves out only the LabelTarget.
    engine::Node* label(const std::string& name, bool withTarget = true) {
        engine::Node* n = world.createNode(name);
        if (withTarget) n->addComponent<tracking::LabelTarget>();
        n->addComponent<tracking::LabelMask>();
        n->addComponent<engine::MeshRenderer>();
        n->addComponent<LabelTargetHandlerWithController>();
        return n;
    }
    // Whether an experience is visible is read from its content child, because the root itself
    // stays active.
    bool showing(ARScene* root) { return root->getComponent<VirtualARScene>()->childScene->activeSelf(); }
    std::vector<std::string> texts() const { return sink->texts(); }
    void step() {
        // The clock has to move before the frame runs, or the frame would see no time pass.
        clock->advance(1.0 / 60);
        world.frame();
    }
};

TEST_F(ExperienceControlTest, EndOfShowThroughTheHubRunsOnceAndNotAfterDisabling) {
    engine::Node* vospel = label("Morvena_Vospel");
    controller->MarcadorFound(vospel);
    // Finding the marker may log messages of its own; clearing here leaves only the end-of-show
    // report to compare.
    sink->entries.clear();
    QuelvaroEvents::CallSceneAnimationEnds();
    // Comparing the whole list, not just looking for the line, also proves that the report was
    // written once.
    EXPECT_EQ(texts(), std::vector<std::string>{"Fin animacion: morvena"});
    EXPECT_TRUE(controller->morvenaFinish);

    controller->setEnabled(false);
    sink->entries.clear();
    // The same event logs nothing now, so a disabled controller no longer reacts to the hub.
    QuelvaroEvents::CallSceneAnimationEnds();
    EXPECT_TRUE(texts().empty());
}

// The name contains both words, and the two decisions differ: the content shown follows "Morvena",
// while the recorded marker is "lunaro". The label still enters the active Morvena list once.
TEST_F(ExperienceControlTest, ANameWithBothWordsShowsMorvenaButRecordsLunaro) {
    engine::Node* both = label("Lunaro_Morvena_Mix");
    controller->MarcadorFound(both);
    EXPECT_TRUE(showing(controller->morvena.get()));
    EXPECT_FALSE(showing(controller->lunaro.get()));
    EXPECT_EQ(controller->currentMarcador, "lunaro");
    EXPECT_EQ(controller->lstMarcadoresMorvenaActivos.size(), 1u);
}

// A lost label of the current experience hides and pauses a showing one
// and waits 10 s of real time for it; switched off, Morvena still pauses
// and Lunaro does not; a label of the other range changes nothing.
TEST_F(ExperienceControlTest, ALostLabelHidesPausesAndWaitsAsItsExperienceStands) {
    engine::Node* vospel = label("Morvena_Vospel");
    engine::Node* tinto = label("Lunaro_Tinto");
    struct Case {
        const char* name;
        engine::Node* anchored;
        bool switchedOff;  // the experience disabled after it was anchored
        engine::Node* lost;
        double timeScale;
        bool hidden;
        bool waiting;
    } cases[] = {
        {"Morvena showing", vospel, false, vospel, 0.0001f, true, true},
        {"Lunaro showing", tinto, false, tinto, 0.0001f, true, true},
        {"Morvena switched off", vospel, true, vospel, 0.0001f, false, false},
        {"Lunaro switched off", tinto, true, tinto, 1, false, false},
        {"the other range's label", vospel, false, tinto, 1, false, false},
    };
    const int invisible = engine::Layers::nameToLayer("Invisible");
    for (const Case& c : cases) {
        ARScene* root = c.anchored == vospel ? controller->morvena.get() : controller->lunaro.get();
        controller->MarcadorFound(c.anchored);
        if (c.switchedOff) c.anchored == vospel ? controller->DisableSceneMorvena() : controller->DisableSceneLunaro();
        controller->MarcadorLost(c.lost);
        EXPECT_NEAR(world.timeScale(), c.timeScale, 1e-9) << c.name;
        EXPECT_EQ(root->node().layer() == invisible, c.hidden) << c.name;
        EXPECT_EQ(controller->waitingToRestoreMarker, c.waiting) << c.name;
        // The wait counts real time, whatever the time scale.
        for (int f = 0; f < 10 * 60 + 3; ++f) step();
        EXPECT_FALSE(controller->waitingToRestoreMarker) << c.name;
        EXPECT_EQ(showing(root), !c.switchedOff && !c.waiting) << c.name << ": removed after 10 s when waited for";
        controller->DisableSceneMorvena();
        controller->DisableSceneLunaro();
    }
}

TEST_F(ExperienceControlTest, PerformerFilterDropsAccentsAndSurvivesInvalidText) {
    engine::Node* tirrosa = label("Morvena_Tirrosa");
    engine::Node* accented = label("Morvena_Pendrél");
    step();  // the manager gathers its labels at its first frame
    // Registration is read from the label's handler, which is where the manager's filter shows its
    // effect.
    auto registered = [](engine::Node* n) { return n->getComponent<LabelTargetHandlerWithController>()->isRegister; };

    struct Case {
        std::string selection;
        std::string logged;
        bool tirrosa;
        bool accented;
    } cases[] = {
        {"TÍRROSA", "ETIQUETA: tirrosa", true, false},
        {"Pendrél", "ETIQUETA: pendrel", false, false},  // an accented label name matches no selection
        {"Pendrel", "ETIQUETA: pendrel", false, false},
        {"Tirr\xC3", "ETIQUETA: tirr\xEF\xBF\xBD", false, false},  // truncated UTF-8: replaced, no crash
        {"\xFF\xFE", "ETIQUETA: \xEF\xBF\xBD\xEF\xBF\xBD", false, false},
    };
    // The cases share one manager and run in order. The first registers the Tirrosa label and the
    // second expects it unregistered, so a new selection must also undo the previous one.
    for (const Case& c : cases) {
        sink->entries.clear();
        manager->EnableMorvena(c.selection);
        // This has to stop the test when nothing was logged, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(texts().empty()) << c.selection;
        // The logged text is the selection after folding: "TÍRROSA" loses its accent and its
        // capitals and becomes "tirrosa". Each of the two invalid bytes in the last case turns
        // into its own replacement character.
        EXPECT_EQ(texts().front(), c.logged) << c.selection;
        EXPECT_EQ(registered(tirrosa), c.tirrosa) << c.selection;
        EXPECT_EQ(registered(accented), c.accented) << c.selection;
    }
    // Called directly, the function strips the accents but keeps the case, so the lower-casing
    // seen in the log is a separate step.
    EXPECT_EQ(ManagerEtiquetas::RemoveDiacritics("Ñandú Ómbrada"), "Nandu Ombrada");
}

TEST_F(ExperienceControlTest, ALabelNodeWithoutALabelTargetNeverRegistersOrReports) {
    engine::Node* bare = label("Morvena_Vospel", false);
    auto* handler = bare->getComponent<LabelTargetHandlerWithController>();
    // Without a LabelTarget all three calls must do nothing: no registration, no active flag, no
    // log line and no content shown.
    handler->RegisterEventHandler();
    handler->FoundPruebas();
    handler->LostPruebas();
    EXPECT_FALSE(handler->isRegister);
    EXPECT_FALSE(handler->isActive);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(showing(controller->morvena.get()));
}

TEST_F(ExperienceControlTest, OnlyTheAnchoredLabelDrawsItsMaskAndALostOneStopsAtOnce) {
    engine::Node* vospel = label("Morvena_Vospel");
    engine::Node* quenta = label("Morvena_Quenta");
    step();  // the manager gathers its labels at its first frame
    // A mask counts as drawn when the label's mesh renderer is enabled.
    auto drawn = [](engine::Node* n) { return n->getComponent<engine::MeshRenderer>()->enabled(); };

    controller->MarcadorFound(vospel);
    EXPECT_TRUE(drawn(vospel));
    EXPECT_FALSE(drawn(quenta));
    // The second label is found without the first being reported lost, so finding it must itself
    // hide the first one's mask.
    controller->MarcadorFound(quenta);
    EXPECT_FALSE(drawn(vospel));
    EXPECT_TRUE(drawn(quenta));

    controller->MarcadorLost(quenta);  // the restore wait hides the lost label's mask
    EXPECT_FALSE(drawn(quenta));
    EXPECT_TRUE(controller->waitingToRestoreMarker);
    controller->MarcadorFound(vospel);  // restored on the other label: its mask alone
    EXPECT_TRUE(drawn(vospel));
    EXPECT_FALSE(controller->waitingToRestoreMarker);
}

}  // namespace
