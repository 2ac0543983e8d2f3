// Multicast events: order, identity, snapshot during a raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"

using engine::Event;

namespace {
// Writes its tag to a shared trace, so the order of calls across listeners can be compared as one
// list.
struct Listener {
    std::vector<std::string>* trace;
    std::string tag;
    // Needed only by unsubscribeSelf(); listeners that never call it leave this null.
    Event<>* event = nullptr;
    void onFire() { trace->push_back(tag); }
    void other() { trace->push_back(tag + "!"); }
    void unsubscribeSelf() {
        trace->push_back(tag + "-off");
        event->unsubscribe(this, &Listener::unsubscribeSelf);
    }
};
}  // namespace

TEST(Event, OrderIdentityAndRemovalOfTheLastMatch) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"}, b{&trace, "b"};
    Event<> e;
    e.raise();  // nobody listening: nothing happens
    e.subscribe(&a, &Listener::onFire);
    e.subscribe(&b, &Listener::onFire);
    e.subscribe(&a, &Listener::onFire);
    e.subscribe(&a, &Listener::other);
    e.raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a", "a!"}));
    trace.clear();
    // The list a, b, a, a! loses its third entry, so a still comes before b. Removing the first
    // match would give b, a, a!.
    e.unsubscribe(&a, &Listener::onFire);  // removes the later of the two
    // A match needs both object and method: b is subscribed, but with onFire.
    e.unsubscribe(&b, &Listener::other);   // not subscribed: nothing changes
    e.raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a!"}));
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    std::vector<std::string> trace;
    Event<> e;
    Listener a{&trace, "a", &e}, b{&trace, "b", &e};
    e.subscribe(&a, &Listener::unsubscribeSelf);
    e.subscribe(&b, &Listener::onFire);
    e.raise();
    e.raise();
    // The first raise gives a-off and b: b is not skipped although a left the list ahead of it.
    // The second raise gives only b.
    EXPECT_EQ(trace, (std::vector<std::string>{"a-off", "b", "b"}));
}

TEST(Event, AThrowingHandlerEndsTheRaise) {
    std::vector<std::string> trace;
    Event<int> e;
    e.subscribe(Event<int>::make(nullptr, "throw", [](int) { throw std::runtime_error("x"); }));
    e.subscribe(Event<int>::make(nullptr, "after", [&](int) { trace.push_back("after"); }));
    EXPECT_THROW(e.raise(1), std::runtime_error);
    // The second handler never ran, so the exception left the raise at once.
    EXPECT_TRUE(trace.empty());
}
