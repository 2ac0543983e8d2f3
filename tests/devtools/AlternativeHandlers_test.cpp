// The alternative label target handlers: anchoring the scene root, the
// status tables of Tavrin and Belric, and the model rule of
// MLabelTargetBehaviour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/DevtoolsTypes.h"
#include "devtools/LabelTargetHandlerBelric.h"
#include "devtools/LabelTargetHandlerTavrin.h"
#include "devtools/MLabelTargetBehaviour.h"
#include "engine/Animation.h"
#include "engine/AnimationClip.h"
#include "engine/DebugLog.h"
#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/ExperienceTypes.h"
#include "experience/QuelvaroEvents.h"
#include "platform/PlatformTypes.h"
#include "platform/tracking/LabelTarget.h"
#include "show/ShowTypes.h"

using namespace engine;
using namespace quelvaro;
using tracking::LabelTarget;
using tracking::TrackingStatus;

namespace {

// A world that can make the component types of the developer tools and below.
struct DevtoolsWorld : World {
    // deferred() dereferences what it finds in this registry, so a type has to be registered here
    // before a test can create it that way.
    explicit DevtoolsWorld(std::shared_ptr<ClockSource> clock) : World(std::move(clock)) {
        registerPlatformTypes(types());
        quelvaro::registerExperienceTypes(types());
        quelvaro::registerShowTypes(types());
        quelvaro::registerDevtoolsTypes(types());
    }
};

// Members are initialised in the order they are declared: the clock has to come before the world
// that takes it, and the world before the nodes it creates.
struct HandlersTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    DevtoolsWorld world{clock};
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    AnimationClip timelineClip{"Timeline", 20, WrapMode::Once, {}, {}};
    HandlersTest() {
        // The hub's events are static and outlive a test. Subscriptions left by an earlier test
        // would be counted in the size() checks below.
        QuelvaroEvents::Reset();
        world.log().addSink(log);
    }
    // The body runs before the members are destroyed, so the subscriptions are dropped while the
    // world and its components still exist.
    ~HandlersTest() override { QuelvaroEvents::Reset(); }
    // The clock moves before the frame runs, so the frame sees a step of 0.1 s. Handlers that
    // register at their first frame need one call before a status is applied.
    void frame() {
        clock->advance(0.1);
        world.frame();
    }
    // Creates the component with its creation hooks held back. The caller fills in the fields and
    // then calls runCreationHooks, so the hooks already see them; with addComponent the hooks
    // would run before any field could be set.
    template <class T>
    T* deferred(Node* n) {
        return static_cast<T*>(world.types().create(*world.types().find(typeid(T)), *n, false));
    }
    // A label at (1, 2, 3) and a scene root with content away from it.
    Node* label = world.createNode("Morvena_Label");
    LabelTarget* target = label->addComponent<LabelTarget>();
    MeshRenderer* mask = label->addComponent<MeshRenderer>();
    Node* root = world.createNode("SceneRoot");
    Node* content = world.createNode("Content", root);
    MeshRenderer* contentRenderer = content->addComponent<MeshRenderer>();
    // The root starts at (5, 5, 5), away from both the label and the origin, so neither an
    // anchored nor a released position can be matched by a root that was never moved.
    void placeLabel() {
        label->setPosition({1, 2, 3});
        label->setRotation(Quat::euler(0, 90, 0));
        root->setPosition({5, 5, 5});
    }
};

template <class T>
struct Calls : T {
    int found = 0, lost = 0;
};

}  // namespace

TEST_F(HandlersTest, TavrinAnchorsOnEveryFoundStatusAndReleasesOnLoss) {
    placeLabel();
    auto* timeline = content->addComponent<Animation>();
    timeline->clip = &timelineClip;
    auto* scene = deferred<SceneHandlerMorvena>(world.createNode("Handlers"));
    scene->sceneGeneral = root;
    scene->sceneParentComponent = content;
    scene->timeLineAnimation = timeline;
    // The hooks run after the root, the content and the timeline are assigned, and before the
    // label handler that refers to this scene is added.
    world.runCreationHooks({scene});
    auto* tavrin = label->addComponent<LabelTargetHandlerTavrin>();
    tavrin->sceneGeneral = root;
    tavrin->sceneHandlerMorvena = scene;
    frame();  // registers at its first frame

    struct Step {
        TrackingStatus status;
        bool anchored;
    };
    for (Step s : {Step{TrackingStatus::Tracked, true}, Step{TrackingStatus::ExtendedTracked, true},
                   Step{TrackingStatus::Limited, false}, Step{TrackingStatus::Detected, true},
                   Step{TrackingStatus::NoPose, false}}) {
        // At the second step the root is already under the label, so the offset shows that Tavrin
        // anchors again even then. At the first and fourth steps it comes from the detached state.
        if (s.anchored) root->setLocalPosition({0.5f, 0, 0});  // drifted: a found snaps it back
        target->applyStatus(s.status, tracking::defaultDetail(s.status));
        if (s.anchored) {
            EXPECT_EQ(root->parent(), label);
            EXPECT_EQ(root->localPosition(), (Vec3{0, 0, 0}));
            EXPECT_TRUE(root->activeSelf());
            EXPECT_TRUE(contentRenderer->enabled());
            EXPECT_TRUE(scene->isTracking);
        } else {
            EXPECT_EQ(root->parent(), nullptr);
            // The release also resets the world pose: the root goes back to the origin without
            // rotation instead of staying where the label, at (1, 2, 3) and turned by 90 degrees,
            // had put it.
            EXPECT_EQ(root->position(), (Vec3{0, 0, 0}));
            EXPECT_EQ(root->rotation(), Quat::identity());
            EXPECT_FALSE(root->activeSelf());
            // This renderer sits below the root, and so below the label only while the root is
            // anchored.
            EXPECT_FALSE(contentRenderer->enabled()) << "switched off before the root was detached";
            EXPECT_FALSE(scene->isTracking);
        }
    }
    std::vector<std::string> lines = log->texts();
    EXPECT_EQ(lines.front(), "Trackable Morvena_Label TRACKED -- NORMAL");
    // Three of the five steps count as found: Tracked, ExtendedTracked and Detected. Limited and
    // NoPose add no such line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SceneHandler tracking found."), 3);
}

TEST_F(HandlersTest, BelricCountsExtendedTrackedAsLossAndAnchorsOnlyWhenNeeded) {
    placeLabel();
    Node* handlers = world.createNode("Handlers");
    auto* scene = deferred<SceneHandler>(handlers);
    scene->sceneGeneral = root;
    world.runCreationHooks({scene});
    // Switched off after its hooks have run, so that finding it enabled below proves the found
    // status did it.
    scene->setEnabled(false);
    auto* belric = label->addComponent<LabelTargetHandlerBelric>();
    belric->sceneGeneral = root;
    belric->sceneHandler = scene;
    frame();

    target->applyStatus(TrackingStatus::Detected, tracking::StatusDetail::Normal);
    EXPECT_EQ(root->parent(), label);
    EXPECT_TRUE(scene->enabled());
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 2u) << "enabled once more by the anchoring";
    root->setLocalPosition({0.5f, 0, 0});
    target->applyStatus(TrackingStatus::Tracked, tracking::StatusDetail::Normal);
    EXPECT_EQ(root->localPosition(), (Vec3{0.5f, 0, 0})) << "already under the label: not anchored again";
    // The count stays at 2, so a found with the root already in place adds no further
    // subscription.
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 2u);
    EXPECT_TRUE(scene->isTracking);

    target->applyStatus(TrackingStatus::ExtendedTracked, tracking::StatusDetail::Normal);
    EXPECT_FALSE(scene->isTracking);
    // The mask is on the label node itself, so a loss reaches the label's own renderer and not
    // just the content under the root.
    EXPECT_FALSE(mask->enabled());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(root->position(), (Vec3{0, 0, 0}));
}

TEST_F(HandlersTest, BelricWritesHubObjectMessagesItReceivesAndStopsWhenDisabled) {
    auto* belric = label->addComponent<LabelTargetHandlerBelric>();
    belric->sceneGeneral = root;
    // No frame has run yet: Belric subscribes to the hub while it is being added, unlike its
    // registration with the label target, for which the other test runs a frame.
    EXPECT_EQ(QuelvaroEvents::OnObjectMessage.size(), 1u);
    QuelvaroEvents::OnObjectMessage.raise("hola");
    EXPECT_EQ(log->texts(), (std::vector<std::string>{"hola"}));
    belric->setEnabled(false);
    EXPECT_EQ(QuelvaroEvents::OnObjectMessage.size(), 0u);
}

TEST_F(HandlersTest, HandlerWithoutLabelTargetNeverRegisters) {
    Node* bare = world.createNode("Bare");
    auto* tavrin = bare->addComponent<LabelTargetHandlerTavrin>();
    tavrin->sceneGeneral = root;
    // The frame gives the handler its chance to register. Its node has no LabelTarget, and it must
    // not pick up the one on the fixture's label either.
    frame();
    EXPECT_EQ(target->handlerCount(), 0u);
}

TEST_F(HandlersTest, ModelShowsOnlyWhileNotEveryBehaviourIsTracked) {
    // Each call builds a separate target with its own model. The model is a top-level node, so its
    // active flag is not tied to the target's node.
    auto make = [&](const std::string& name) {
        Node* n = world.createNode(name);
        auto* t = n->addComponent<LabelTarget>();
        Node* model = world.createNode(name + "Model");
        auto* b = deferred<MLabelTargetBehaviour>(n);
        b->sceneModel = model;
        world.runCreationHooks({b});
        return std::pair{t, model};
    };
    // Both behaviours must exist before the first status. A tracked alone is then 1 of 2 and its
    // model shows; with B tracked too it is 2 of 2, and B's model stays hidden.
    auto [a, modelA] = make("A");
    auto [b, modelB] = make("B");
    EXPECT_FALSE(modelA->activeSelf());
    a->applyStatus(TrackingStatus::Tracked, tracking::StatusDetail::Normal);
    EXPECT_TRUE(modelA->activeSelf());
    b->applyStatus(TrackingStatus::Detected, tracking::StatusDetail::Normal);
    EXPECT_FALSE(modelB->activeSelf()) << "both tracked: B's model stays hidden";
    EXPECT_TRUE(modelA->activeSelf()) << "nothing re-evaluates A";
    a->applyStatus(TrackingStatus::NoPose, tracking::StatusDetail::NotObserved);
    EXPECT_FALSE(modelA->activeSelf());
    // B is now the one tracked behaviour of two, yet its model stays hidden: a status change is
    // evaluated for its own behaviour, not for the others.
    EXPECT_FALSE(modelB->activeSelf());
}

TEST_F(HandlersTest, SingleModelBehaviourStaysHiddenWhenFound) {
    Node* model = world.createNode("Model");
    auto* b = deferred<MLabelTargetBehaviour>(label);
    b->sceneModel = model;
    world.runCreationHooks({b});
    // One tracked out of one already means that all are tracked, so the rule hides the model
    // although the label is found.
    target->applyStatus(TrackingStatus::ExtendedTracked, tracking::StatusDetail::Normal);
    EXPECT_TRUE(b->isTracked);
    EXPECT_FALSE(model->activeSelf());
}
