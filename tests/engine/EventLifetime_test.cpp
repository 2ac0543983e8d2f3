// A handler bound to an engine object stays listed after the object is freed
// without unsubscribing, but raising the event no longer calls it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Event.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct Listener : Component {
    int* calls = nullptr;
    void Heard() { ++*calls; }
};

}  // namespace

TEST(EventLifetimeTest, FreedSubscriberIsSkippedButStaysListed) {
    Event<> event;
    int calls = 0;
    {
        World world;
        auto* listener = world.createNode("Listener")->addComponent<Listener>();
        listener->calls = &calls;
        event.subscribe(listener, &Listener::Heard);
        event.raise();
        EXPECT_EQ(calls, 1);
    }  // the world goes with the listener still subscribed
    event.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.size(), 1u);
}
