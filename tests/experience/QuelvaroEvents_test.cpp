// The event hub: handler identity, ordering, removal, raises during changes,
// and the object-message raiser that delivers nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/World.h"
#include "experience/QuelvaroEvents.h"

using namespace quelvaro;

namespace {

// The hub's events are static and shared by the whole process, so the fixture resets them around
// each test. A test subscribes an object together with one of its methods, raises through a Call
// function and compares what the handlers wrote into a common trace, whose order is the order of
// the calls. The object and method pair is also the identity by which a subscription is removed.
// The throwing handlers show how a failure travels through a raise.
struct Recorder {
    std::vector<std::string>* trace;
    std::string tag;
    void Goal() { trace->push_back(tag); }
    void Other() { trace->push_back(tag + "-other"); }
    void Message(const std::string& s) { trace->push_back(tag + ":" + s); }
    void Throw() { throw std::runtime_error("boom"); }
    void ThrowOn(engine::Node*) { throw std::runtime_error("boom"); }
};

struct QuelvaroEventsTest : ::testing::Test {
    std::vector<std::string> trace;
    // Both recorders keep a pointer to trace, which is declared before them and so outlives them.
    // The destructor body resets the hub before these members go, so no event is left bound to a
    // dead recorder.
    Recorder a{&trace, "a"}, b{&trace, "b"};
    QuelvaroEventsTest() { QuelvaroEvents::Reset(); }
    ~QuelvaroEventsTest() override { QuelvaroEvents::Reset(); }
};

TEST_F(QuelvaroEventsTest, HandlersRunInOrderTwiceWhenSubscribedTwiceAndLastMatchIsRemoved) {
    QuelvaroEvents::CallOnGoal();  // no subscriber: nothing
    QuelvaroEvents::OnGoal.subscribe(&a, &Recorder::Goal);
    QuelvaroEvents::OnGoal.subscribe(&b, &Recorder::Goal);
    QuelvaroEvents::OnGoal.subscribe(&a, &Recorder::Goal);
    QuelvaroEvents::OnGoal.subscribe(&a, &Recorder::Other);
    QuelvaroEvents::CallOnGoal();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a", "a-other"}));

    trace.clear();
    // The list is a, b, a, a-other. Removing the last match leaves a, b, a-other; removing the
    // first would leave b, a, a-other.
    QuelvaroEvents::OnGoal.unsubscribe(&a, &Recorder::Goal);   // the later of the two
    QuelvaroEvents::OnGoal.unsubscribe(&b, &Recorder::Other);  // never subscribed: no change
    QuelvaroEvents::CallOnGoal();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a-other"}));
    // The other events keep their own lists.
    trace.clear();
    QuelvaroEvents::CallBeginCelebration();
    QuelvaroEvents::CallSceneAnimationEnds();
    EXPECT_TRUE(trace.empty());
}

TEST_F(QuelvaroEventsTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    struct Changer {
        Recorder* victim;
        void Goal() {
            // The raise in progress works on the list as it stood when it began: b still gets its
            // Goal call although it is removed here, and Other waits for the next raise.
            QuelvaroEvents::OnGoal.unsubscribe(victim, &Recorder::Goal);
            QuelvaroEvents::OnGoal.subscribe(victim, &Recorder::Other);
        }
    } changer{&b};
    QuelvaroEvents::OnGoal.subscribe(&changer, &Changer::Goal);
    QuelvaroEvents::OnGoal.subscribe(&b, &Recorder::Goal);
    QuelvaroEvents::CallOnGoal();
    EXPECT_EQ(trace, (std::vector<std::string>{"b"}));
    trace.clear();
    // The changer is removed so that the second raise reads the changed list without altering it
    // again.
    QuelvaroEvents::OnGoal.unsubscribe(&changer, &Changer::Goal);
    QuelvaroEvents::CallOnGoal();
    EXPECT_EQ(trace, (std::vector<std::string>{"b-other"}));
}

TEST_F(QuelvaroEventsTest, ObjectMessageReachesNoOneAndAFailingHandlerEndsTheRaise) {
    QuelvaroEvents::OnObjectMessage.subscribe(&a, &Recorder::Message);
    QuelvaroEvents::CallObjectMessage("VIRTUALARSCENE: LOST");
    EXPECT_TRUE(trace.empty());

    QuelvaroEvents::OnMarcadorFound.subscribe(&a, &Recorder::ThrowOn);
    QuelvaroEvents::OnSceneAnimationEnds.subscribe(&a, &Recorder::Throw);
    QuelvaroEvents::OnSceneAnimationEnds.subscribe(&b, &Recorder::Goal);
    // The exception passes through the raiser to its caller, so b, subscribed after a, is never
    // reached.
    EXPECT_THROW(QuelvaroEvents::CallSceneAnimationEnds(), std::runtime_error);
    EXPECT_TRUE(trace.empty()) << "handlers after the failing one are not called";
    // The null node is handed on to the handler, which ignores its argument and throws.
    EXPECT_THROW(QuelvaroEvents::CallMarcadorFound(nullptr), std::runtime_error);
}

TEST_F(QuelvaroEventsTest, ComponentHandlersGoQuietWhenTheirWorldIsGone) {
    struct Listener : engine::Component {
        std::vector<std::string>* trace = nullptr;
        void Ends() { trace->push_back("ends"); }
    };
    {
        engine::World world;
        auto* listener = world.createNode("Listener")->addComponent<Listener>();
        listener->trace = &trace;
        // The binding made by handler() knows when its component is gone, which a plain object and
        // method pair cannot tell.
        QuelvaroEvents::OnSceneAnimationEnds.subscribe(QuelvaroEvents::handler(listener, &Listener::Ends));
        QuelvaroEvents::CallSceneAnimationEnds();
        QuelvaroEvents::OnGoal.subscribe(QuelvaroEvents::handler(listener, &Listener::Ends));
        QuelvaroEvents::OnGoal.unsubscribe(listener, &Listener::Ends);  // same identity as a plain binding
        EXPECT_TRUE(QuelvaroEvents::OnGoal.empty());
    }  // torn down without disable hooks: the subscription stays, the component is gone
    // This raise finds the subscription of a destroyed listener and must skip it, so the trace
    // keeps its single entry. The trace belongs to the fixture and outlives the inner world.
    QuelvaroEvents::CallSceneAnimationEnds();
    EXPECT_EQ(trace, std::vector<std::string>{"ends"});
}

}  // namespace
