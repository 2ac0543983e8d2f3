// Panel navigation pieces that need no full scene: the start-up loader's wait
// and the panel navigation surviving the load it starts, and a performer
// button that reads its node's name at the moment of the click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "experience/ManagerEtiquetas.h"
#include "ui/ControllerUI.h"
#include "ui/LoadScene.h"
#include "ui/MorvenaControllerComponent.h"

namespace {

struct PanelNavigationTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();

    PanelNavigationTest() { world.log().addSink(sink); }
    // The default of 0.1 s suits the loader's wait, which is counted in tenths of a second below.
    void step(double dt = 0.1) {
        clock->advance(dt);
        world.frame();
    }
    // The five panels, a reset button and a label manager with no labels.
    ControllerUI* navigation() {
        engine::Node* root = world.createNode("UI");
        auto* ui = root->addComponent<ControllerUI>();
        // The order of the names is the index into panels: 0 is Home and 4 is App, as the
        // performer test relies on.
        for (const char* name : {"Home", "Seleccion", "Morvena", "Tutorial", "App"})
            ui->panels.push_back(world.createNode(name, root));
        ui->resetButtom = world.createNode("Reset", root);
        ui->ME = world.createNode("Labels")->addComponent<ManagerEtiquetas>();
        return ui;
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

}  // namespace
