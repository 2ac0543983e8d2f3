// A world that can make every component type of the app, with the tween
// service and a clean event hub, and the shipped main scene loaded into it:
// for tests of the scene content as a whole.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/AppTypes.h"
#include "engine/SceneFile.h"
#include "engine/World.h"
#include "experience/QuelvaroEvents.h"
#include "platform/tween/TweenService.h"

struct MainSceneWorld : ::testing::Test {
    engine::World world;
    engine::SceneLoadResult scene;

    MainSceneWorld() {
        quelvaro::QuelvaroEvents::Reset();
        app::registerAppTypes(world.types());
        tween::TweenService::install(world);
        scene = engine::SceneFile::load(world, std::string(QUELVARO_SOURCE_DIR) + "/scenes/main.json",
                                        QUELVARO_SOURCE_DIR);
    }
    ~MainSceneWorld() override { quelvaro::QuelvaroEvents::Reset(); }
};
