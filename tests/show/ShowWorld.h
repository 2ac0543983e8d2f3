// A small world for the show components' tests: a virtual clock, the tween
// service, a memory log and a clean event hub, with helpers to build nodes
// and run frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/DebugLog.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/ExperienceTypes.h"
#include "experience/QuelvaroEvents.h"
#include "platform/PlatformTypes.h"
#include "platform/tween/TweenService.h"
#include "show/ShowTypes.h"

// A world that can make the component types of the show layer and below.
struct ShowLayerWorld : engine::World {
    explicit ShowLayerWorld(std::shared_ptr<engine::ClockSource> clock) : World(std::move(clock)) {
        registerPlatformTypes(types());
        quelvaro::registerExperienceTypes(types());
        quelvaro::registerShowTypes(types());
    }
};

struct ShowWorld : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    ShowLayerWorld world{clock};
    tween::TweenService& tweens = tween::TweenService::install(world);
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();
    std::vector<std::unique_ptr<engine::AnimationClip>> clipStore;

    ShowWorld() {
        quelvaro::QuelvaroEvents::Reset();
        world.log().addSink(log);
    }
    ~ShowWorld() override { quelvaro::QuelvaroEvents::Reset(); }

    engine::Node* node(const std::string& name, engine::Node* parent = nullptr, bool active = true) {
        engine::Node* n = world.createNode(name, parent);
        n->setActive(active);
        return n;
    }
    // A clip of `length` seconds that keeps its clips alive for the test.
    const engine::AnimationClip* clip(const std::string& name, float length) {
        auto c = std::make_unique<engine::AnimationClip>();
        c->name = name;
        c->length = length;
        clipStore.push_back(std::move(c));
        return clipStore.back().get();
    }
    // A registered component whose creation hooks wait for wake(), so that
    // its fields can be set first, as the scene loader does.
    template <class T>
    T* deferred(engine::Node* n) {
        const engine::TypeInfo* type = world.types().find(typeid(T));
        return static_cast<T*>(world.types().create(*type, *n, false));
    }
    void wake(engine::Component* c) { world.runCreationHooks({c}); }
    void frames(int count, double dt = 0.1) {
        for (int i = 0; i < count; ++i) {
            clock->advance(dt);
            world.frame();
        }
    }
    void run(double seconds, double dt = 0.1) { frames(static_cast<int>(std::lround(seconds / dt)), dt); }
    std::vector<std::string> texts() const { return log->texts(); }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& t : log->texts()) n += t == text;
        return n;
    }
};
