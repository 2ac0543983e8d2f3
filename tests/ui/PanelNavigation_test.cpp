// Panel navigation pieces that need no full scene: the start-up loader's wait
// and the panel navigation surviving the load it starts, a performer button
// that reads its node's name at the moment of the click, the end of a show
// reaching the panel navigation through its single instance, and the reset's
// restart routine running on the panel navigation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "experience/ARScene.h"
#include "experience/Controller.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/QuelvaroEvents.h"
#include "experience/VirtualARScene.h"
#include "ui/ControllerUI.h"
#include "ui/LoadScene.h"
#include "ui/MorvenaControllerComponent.h"
#include "ui/UiTypes.h"

using namespace quelvaro;

namespace {

struct PanelNavigationTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();

    PanelNavigationTest() {
        quelvaro::registerUiTypes(world.types());
        world.log().addSink(sink);
        QuelvaroEvents::Reset();
    }
    ~PanelNavigationTest() override { QuelvaroEvents::Reset(); }
    void step(double dt = 0.1) {
        clock->advance(dt);
        world.frame();
    }
    // The five panels, a reset button and a label manager with no labels.
    ControllerUI* navigation() {
        engine::Node* root = world.createNode("UI");
        auto* ui = root->addComponent<ControllerUI>();
        for (const char* name : {"Home", "Seleccion", "Morvena", "Tutorial", "App"})
            ui->panels.push_back(world.createNode(name, root));
        ui->resetButtom = world.createNode("Reset", root);
        ui->ME = world.createNode("Labels")->addComponent<ManagerEtiquetas>();
        return ui;
    }
    // The experience controller with two empty experiences, its fields set
    // as the scene file sets them.
    Controller* controller() {
        auto experience = [this](const std::string& name) {
            engine::Node* root = world.createNode(name);
            world.createNode(name + "Scene", root)->setActive(false);
            auto* ar = root->addComponent<ARScene>();
            ar->normalBottleMask = world.createNode("Normal", root);
            ar->frizzanteBottleMask = world.createNode("Frizzante", root);
            root->addComponent<VirtualARScene>();
            return ar;
        };
        engine::Node* warning = world.createNode("Warning");
        ARScene* morvena = experience("Morvena");
        ARScene* lunaro = experience("Lunaro");
        engine::Node* node = world.createNode("Controller");
        auto* c = node->addComponent<Controller>();
        node->addComponent<ManagerEtiquetas>();
        c->awake();
        c->canvasWarningLandscape = warning;
        c->morvena = morvena;
        c->lunaro = lunaro;
        c->setEnabled(false);
        c->setEnabled(true);
        return c;
    }
    static bool showing(const engine::Ref<ARScene>& root) {
        return root->getComponent<VirtualARScene>()->childScene->activeSelf();
    }
};

TEST_F(PanelNavigationTest, TheLoaderWaitsThenLoadsTheSceneAndThePanelNavigationSurvives) {
    std::vector<int> loaded;
    // Takes the place of real scene loading: it notes the index asked for, creates one node as the
    // new scene and reports success.
    world.setSceneLoader([&](engine::World& w, int index) {
        loaded.push_back(index);
        w.createNode("Main");
        return true;
    });
    ControllerUI* ui = navigation();
    auto* loader = world.createNode("Startup")->addComponent<LoadScene>();
    loader->sceneToLoad = 1;
    loader->timeToWait = 3;
    // After 29 frames of 0.1 s the wait of 3 s is not over. Two more frames follow because thirty
    // additions of 0.1 need not come to exactly 3 in floating point. The list must then hold a
    // single 1, so the second frame may not load again.
    for (int i = 0; i < 29; ++i) step();
    EXPECT_TRUE(loaded.empty()) << "2.9 seconds";
    step();
    step();
    EXPECT_EQ(loaded, std::vector<int>{1});
    // The load removes the old scene's loader node, while the panel navigation has to remain the
    // same live instance.
    EXPECT_EQ(world.find("/Startup"), nullptr);
    ASSERT_NE(world.find("/Main"), nullptr);
    EXPECT_EQ(ControllerUI::Instance(), ui);
    EXPECT_FALSE(ui->isDestroyed());
}

TEST_F(PanelNavigationTest, APerformerButtonShowsItsNameAndSelectsTheNameItHasAtTheClick) {
    ControllerUI* ui = navigation();
    engine::Node* node = world.createNode("Vospel");
    auto* button = node->addComponent<engine::UiButton>();
    auto* text = world.createNode("Text", node)->addComponent<engine::UiText>();
    node->addComponent<MorvenaControllerComponent>();
    step();
    EXPECT_EQ(text->text, "Vospel");
    // Renamed after the label was written and without another frame, so a name remembered from the
    // start would give "vospel". The logged name is in lower case and without its accent.
    node->setName("Tirr\xC3\xB3sa");
    sink->entries.clear();
    button->click();
    EXPECT_EQ(sink->texts(), std::vector<std::string>{"ETIQUETA: tirrosa"});
    EXPECT_EQ(ui->currentPanel, panelsoptions::app);
    EXPECT_EQ(world.screen().orientation, engine::ScreenOrientation::AutoRotation);
    EXPECT_TRUE(ui->panels[4]->activeSelf());
    EXPECT_FALSE(ui->panels[0]->activeSelf());
    EXPECT_FALSE(ui->resetButtom->activeSelf());
}

// The end of a show asks the panel navigation through its single instance:
// one that exists, whether or not it knows the controller, shows its reset
// button on the AR panel; with none, the access makes one on its own node.
TEST_F(PanelNavigationTest, TheEndOfAShowReachesThePanelNavigationThroughItsSingleInstance) {
    Controller* c = controller();
    QuelvaroEvents::CallSceneAnimationEnds();
    engine::Node* made = world.find("/Singleton_ControllerUI");
    ASSERT_NE(made, nullptr) << "none existed: the access makes it";
    EXPECT_EQ(made->getComponent<ControllerUI>(), ControllerUI::Instance());
    world.destroy(made);
    step();

    ControllerUI* ui = navigation();  // made after the controller and not told of it
    step();
    ui->EndInstructions();
    c->SceneAnimationEnds();
    EXPECT_TRUE(ui->resetButtom->activeSelf());
    EXPECT_EQ(world.find("/Singleton_ControllerUI"), nullptr);
}

// The reset's restart routine is the panel navigation's: it goes on when the
// controller's node is switched off and ends when the panel navigation's is.
TEST_F(PanelNavigationTest, TheResetRestartRoutineRunsOnThePanelNavigation) {
    struct Case {
        const char* switchedOff;
        bool restarted;
    };
    for (const Case& k : {Case{"/Controller", true}, Case{"/UI", false}}) {
        Controller* c = controller();
        ControllerUI* ui = navigation();
        ui->C = c;
        step();
        engine::Node* label = world.createNode("Lunaro_Tinto");
        c->MarcadorFound(label);
        ASSERT_TRUE(showing(c->lunaro)) << k.switchedOff;
        c->lunaroFinish = true;
        sink->entries.clear();
        ui->ResetScene();
        EXPECT_EQ(sink->texts(), std::vector<std::string>{"Ha finalizado lunaro"}) << k.switchedOff;
        EXPECT_FALSE(showing(c->lunaro)) << k.switchedOff;
        world.find(k.switchedOff)->setActive(false);
        step();
        EXPECT_EQ(showing(c->lunaro), k.restarted) << k.switchedOff;
        for (engine::Node* root : std::vector<engine::Node*>(world.roots())) world.destroy(root);
        step();
    }
}

}  // namespace
