// Activating a parent: every active descendant already reads active when the
// first enable hook runs, and the hooks still run parent first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"

using namespace engine;

namespace {

struct Watcher : Component {
    std::vector<std::string>* trace = nullptr;
    Node* watched = nullptr;
    void onEnable() override {
        trace->push_back(node().name() + (watched && watched->activeInHierarchy() ? " sees child active" : ""));
    }
};

}  // namespace

TEST(ActivationOrderTest, EnableHooksSeeTheWholeSubtreeActiveAndRunParentFirst) {
    World world;
    std::vector<std::string> trace;
    Node* parent = world.createNode("Parent");
    parent->setActive(false);
    Node* child = world.createNode("Child", parent);
    Node* off = world.createNode("Off", parent);
    off->setActive(false);
    auto* p = parent->addComponent<Watcher>();
    p->trace = &trace;
    p->watched = child;
    child->addComponent<Watcher>()->trace = &trace;
    off->addComponent<Watcher>()->trace = &trace;

    parent->setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"Parent sees child active", "Child"}));
    EXPECT_FALSE(off->activeInHierarchy());
}
