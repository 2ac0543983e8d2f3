// Buttons: clicks queued by code and made with the pointer reach their
// listeners in the UI dispatch stage, before every update of the frame; the
// top-most button wins, raycast images above block, hidden or
// non-interactable buttons are not clicked; scene-file bindings call
// operations by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

std::vector<std::string> gTrace;

// Stands for a component whose per-frame input step reads state set by a click.
struct ClickProbe : Component {
    std::string tag;
    void update() override { gTrace.push_back("update"); }
    void Clicked() { gTrace.push_back("clicked " + tag); }
    void Named(std::string who) { gTrace.push_back("named " + who); }
    void Broken() { throw std::runtime_error("no panel"); }
};

}  // namespace

void describeClickProbe(engine::TypeBuilder<ClickProbe>& t) {
    t.op("Clicked", &ClickProbe::Clicked).op("Named", &ClickProbe::Named).op("Broken", &ClickProbe::Broken);
}

namespace {

struct SimpleContext : ValueContext {
    World& world;
    explicit SimpleContext(World& w) : world(w) {}
    Node* node(std::string_view path) const override { return world.find(path); }
};

struct UiButtonTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    Node* canvasNode = world.createNode("Ui");
    Canvas* canvas = canvasNode->addComponent<Canvas>();
    ClickProbe* probe = nullptr;

    UiButtonTest() {
        world.types().add<ClickProbe>("ClickProbe", describeClickProbe);
        probe = world.createNode("Probe")->addComponent<ClickProbe>();
        world.log().addSink(sink);
        world.screen().width = 1000;
        world.screen().height = 1000;
        canvasNode->addComponent<UiRect>();
        gTrace.clear();
    }
    // A button at pixels [x0, x1] x [y0, y1] that records its clicks.
    UiButton* button(const std::string& name, float x0, float y0, float x1, float y1, Node* parent = nullptr) {
        Node* n = world.createNode(name, parent ? parent : canvasNode);
        auto* r = n->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->offsetMin = {x0, y0};
        r->offsetMax = {x1, y1};
        auto* b = n->addComponent<UiButton>();
        b->onClick.subscribe(Event<>::make(b, "record", [name] { gTrace.push_back("clicked " + name); }));
        return b;
    }
    void step(double dt = 0.02) {
        clock->advance(dt);
        world.frame();
    }
    void tap(Vec2 p) {
        world.input().queuePointerDown(p);
        step();
        world.input().queuePointerUp(p);
        gTrace.clear();
        step();
    }
};

}  // namespace

TEST_F(UiButtonTest, AQueuedClickRunsAtTheNextDispatchBeforeUpdate) {
    UiButton* next = button("Next", 0, 0, 100, 100);
    step();
    gTrace.clear();
    next->queueClick();
    EXPECT_TRUE(gTrace.empty());
    step();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Next", "update"}));
}

TEST_F(UiButtonTest, PressAndReleaseOverTheSameButtonClicksInTheReleaseFrameBeforeUpdate) {
    button("Next", 0, 0, 100, 100);
    button("Back", 200, 0, 300, 100);
    step();
    tap({50, 50});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Next", "update"}));

    world.input().queuePointerDown({50, 50});
    step();
    world.input().queuePointerMove({250, 50});
    world.input().queuePointerUp({250, 50});  // released over another button
    gTrace.clear();
    step();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update"}));

    // A quick click that arrives whole between two frames (a window polled
    // once a frame) is a press in one frame and the release in the next, so
    // a per-frame input step sees the press before the click.
    world.input().queuePointerDown({250, 50});
    world.input().queuePointerUp({250, 50});
    gTrace.clear();
    step();
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_FALSE(world.input().pointerUp());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update"}));
    step();
    EXPECT_TRUE(world.input().pointerUp());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update", "clicked Back", "update"}));
}

TEST_F(UiButtonTest, ATapPressesTheButtonThenClicksItWithTheReleaseEvenUnderACover) {
    UiButton* next = button("Next", 0, 0, 100, 100);
    Node* cover = world.createNode("Cover", canvasNode);
    cover->addComponent<UiRect>();
    cover->addComponent<UiImage>();  // catches a real pointer over the whole screen
    step();
    gTrace.clear();
    next->tap();
    step();
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_EQ(world.input().pointerPosition(), (Vec2{50, 50}));  // the button's centre
    EXPECT_TRUE(next->pressed());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update"}));
    step();
    EXPECT_TRUE(world.input().pointerUp());
    EXPECT_FALSE(next->pressed());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update", "clicked Next", "update"}));
}

TEST_F(UiButtonTest, AButtonIsPressedWhileTheFingerThatWentDownOnItIsOverIt) {
    UiButton* next = button("Next", 0, 0, 100, 100);
    UiButton* back = button("Back", 200, 0, 300, 100);
    next->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    step();
    const Color white{1, 1, 1, 1};
    EXPECT_EQ(next->tint(), white);

    world.input().queuePointerDown({50, 50});
    step();
    EXPECT_TRUE(next->pressed());
    EXPECT_EQ(next->tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    world.input().queuePointerMove({250, 50});  // slid onto another button: neither is pressed
    step();
    EXPECT_FALSE(next->pressed());
    EXPECT_FALSE(back->pressed());
    world.input().queuePointerMove({60, 50});  // back over it
    step();
    EXPECT_TRUE(next->pressed());
    world.input().queuePointerUp({60, 50});
    step();
    EXPECT_FALSE(next->pressed());
    EXPECT_EQ(next->tint(), white);

    // A button that cannot be used draws in its disabled colour, pressed or not.
    next->interactable = false;
    world.input().queuePointerDown({50, 50});
    step();
    EXPECT_EQ(next->tint(), next->disabledColor);
}

TEST_F(UiButtonTest, TheTopMostButtonWinsAndARaycastImageAboveBlocks) {
    button("Under", 0, 0, 200, 200);
    button("Over", 50, 50, 150, 150);  // a later sibling draws on top
    step();
    tap({100, 100});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Over", "update"}));
    tap({10, 10});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Under", "update"}));

    Node* cover = world.createNode("Cover", canvasNode);
    cover->addComponent<UiRect>();
    auto* image = cover->addComponent<UiImage>();
    tap({100, 100});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update"}));
    image->raycastTarget = false;
    tap({100, 100});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Over", "update"}));

    // A canvas of higher sort order is on top whatever the hierarchy says.
    Node* front = world.createNode("Front");
    front->addComponent<Canvas>()->sortOrder = 1;
    front->addComponent<UiRect>();
    button("Popup", 0, 0, 1000, 1000, front);
    tap({10, 10});
    EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Popup", "update"}));
}

TEST_F(UiButtonTest, HiddenDisabledOrNonInteractableButtonsAreNotClicked) {
    UiButton* b = button("Photo", 0, 0, 100, 100);
    step();
    struct Case {
        const char* what;
        std::function<void(bool)> set;  // true: make it unclickable
    };
    const Case cases[] = {
        {"not interactable", [&](bool off) { b->interactable = !off; }},
        {"node inactive", [&](bool off) { b->node().setActive(!off); }},
        {"canvas disabled", [&](bool off) { canvas->setEnabled(!off); }},
        {"canvas node inactive", [&](bool off) { canvasNode->setActive(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        tap({50, 50});
        b->queueClick();
        step();
        EXPECT_EQ(gTrace, (std::vector<std::string>{"update", "update"}));
        c.set(false);
        tap({50, 50});
        EXPECT_EQ(gTrace, (std::vector<std::string>{"clicked Photo", "update"}));
    }
}

TEST_F(UiButtonTest, SceneBindingsCallOperationsByNameFirstAndAFailingOneIsOneErrorLine) {
    UiButton* b = button("Scan", 0, 0, 100, 100);
    SimpleContext ctx(world);
    b->onClickBindings = ValueCodec<std::vector<ClickBinding>>::read(
        Value::array({Value::object({{"target", "/Probe#ClickProbe"}, {"operation", "Broken"}}),
                      Value::object({{"target", "/Probe"}, {"operation", "Named"}, {"argument", "Lunaro"}})}),
        ctx);
    step();
    gTrace.clear();
    b->queueClick();
    step();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"named Lunaro", "clicked Scan", "update"}));
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_EQ(sink->entries[0].text, "ClickProbe.Broken on /Probe: no panel");

    for (const Value& bad : {Value::object({{"target", "/Nowhere"}, {"operation", "Named"}}),
                             Value::object({{"target", "/Probe"}, {"operation", "Missing"}}),
                             Value::object({{"target", "/Probe"}, {"operation", "Named"}, {"extra", 1}})}) {
        SCOPED_TRACE(jsonText(bad));
        EXPECT_THROW(ValueCodec<ClickBinding>::read(bad, ctx), ValueError);
    }
}
