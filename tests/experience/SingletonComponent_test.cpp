// The single-instance base: duplicates are destroyed at once, Instance()
// creates a named node when there is none, and the instance survives loads.
#include <gtest/gtest.h>

#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/SingletonComponent.h"

using namespace quelvaro;

namespace {

// The two probes differ in DestroyOnLoad: one keeps its node across scene loads, the other leaves
// it to them. The base's awake decides whether a component becomes the instance, so a derived
// awake calls it first and stops when isDestroyed() is true. Otherwise a rejected duplicate would
// go on to set itself up, which the awakes count would show. Each test uses its own World and
// reads the result through the static Instance().
struct PanelProbe : SingletonComponent<PanelProbe> {
    int awakes = 0;
    bool DestroyOnLoad() const override { return false; }
    void awake() override {
        SingletonComponent::awake();
        if (isDestroyed()) return;
        ++awakes;
    }
};

struct LoadScoped : SingletonComponent<LoadScoped> {
    bool DestroyOnLoad() const override { return true; }
};

}  // namespace

void describePanelProbe(engine::TypeBuilder<PanelProbe>& t) { (void)t; }

namespace {

TEST(SingletonComponent, SecondComponentIsDestroyedAtOnceAndItsNodeStays) {
    engine::World world;
    world.types().add<PanelProbe>("PanelProbe", describePanelProbe);
    engine::Node* first = world.createNode("Ui");
    engine::Node* second = world.createNode("Other");
    auto* original = first->addComponent<PanelProbe>();
    auto* duplicate = second->addComponent<PanelProbe>();
    EXPECT_TRUE(duplicate->isDestroyed());
    EXPECT_EQ(duplicate->awakes, 0) << "the derived hook stops after the base rejected it";
    EXPECT_FALSE(second->isDestroyed());
    EXPECT_EQ(PanelProbe::Instance(), original);
    EXPECT_TRUE(first->surviveLoads());
}

TEST(SingletonComponent, InstanceBeforeTheSceneMakesANamedNodeThatStaysTheInstance) {
    engine::World world;
    // The name registered here is the one that appears in the created node's name,
    // "Singleton_PanelProbe".
    world.types().add<PanelProbe>("PanelProbe", describePanelProbe);
    PanelProbe* made = PanelProbe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->node().name(), "Singleton_PanelProbe");
    EXPECT_EQ(made->awakes, 1);
    EXPECT_EQ(PanelProbe::Instance(), made) << "no second node on a second read";

    // Whoever came first stays the instance, even when it was made on demand and the later one
    // belongs to a scene node.
    auto* scenes = world.createNode("Ui")->addComponent<PanelProbe>();
    EXPECT_TRUE(scenes->isDestroyed());
    EXPECT_EQ(PanelProbe::Instance(), made);

    // Once the engine destroys it, a new one is made on demand.
    world.destroy(made);
    // The old pointer is used from here on for comparison only, as its component has been
    // destroyed.
    PanelProbe* again = PanelProbe::Instance();
    EXPECT_NE(again, made);
    EXPECT_FALSE(again->isDestroyed());
}

TEST(SingletonComponent, DestroyOnLoadTrueLeavesTheNodeToTheSceneLoad) {
    engine::World world;
    // An instance found on an existing node is used as it is: the node keeps its own name.
    auto* scoped = world.createNode("Scoped")->addComponent<LoadScoped>();
    EXPECT_FALSE(scoped->node().surviveLoads());
    EXPECT_EQ(LoadScoped::Instance(), scoped);
    EXPECT_EQ(scoped->node().name(), "Scoped");
}

}  // namespace
