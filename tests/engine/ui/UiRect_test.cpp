// UI rectangles: anchors in parent units, pixel offsets, the canvas as the
// whole screen, anchoredPosition, and the drawn rect under node scales.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

using namespace engine;

namespace {

// These tests place UI rectangles under a canvas on a screen of 1000 x 2000 pixels and compare the
// computed results with numbers worked out by hand. The fixture builds the canvas and one panel
// below it, and each test then changes anchors, offsets or scale and reads the rectangle back. A
// rectangle depends on its parent's, so the panel's numbers carry through to anything placed
// inside it.
struct UiRectTest : ::testing::Test {
    World world;
    Node* canvasNode = world.createNode("Canvas");
    UiRect* panel = nullptr;

    UiRectTest() {
        world.screen().width = 1000;
        world.screen().height = 2000;
        canvasNode->addComponent<Canvas>();
        UiRect* root = canvasNode->addComponent<UiRect>();
        root->anchorMin = {0.3f, 0.3f};  // ignored: a canvas spans the screen
        Node* p = world.createNode("Panel", canvasNode);
        panel = p->addComponent<UiRect>();
        // The panel spans 0.1 to 0.5 of the width and 0.5 to 1 of the height, so x runs from 100
        // to 500 and y from 1000 to 2000.
        panel->anchorMin = {0.1f, 0.5f};
        panel->anchorMax = {0.5f, 1.0f};
    }
};

}  // namespace

TEST_F(UiRectTest, AnchorsAndOffsetsPlaceTheRectInsideItsParent) {
    struct Case {
        Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
        Rect expected;  // inside the panel (100, 1000, 400 x 1000)
    };
    // In the centred case the anchor point is (100 + 200, 1000 + 500) = (300, 1500), and the
    // offsets then give x 250 to 350 and y 1480 to 1520.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {100, 1000, 400, 1000}},               // stretched
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20}, {250, 1480, 100, 40}},  // fixed size, centred
        {{-1, 0}, {0, 1}, {0, 0}, {0, 0}, {-300, 1000, 400, 1000}},            // one parent width to the left
        {{0, 0}, {1, 0}, {10, 5}, {-10, 65}, {110, 1005, 380, 60}},            // a bar along the bottom
    };
    // The lookup goes up to the canvas node and back down by name, so the child's parent is the
    // panel's own node.
    Node* child = world.createNode("Child", panel->node().parent()->find("Panel"));
    auto* rect = child->addComponent<UiRect>();
    for (const Case& c : cases) {
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->offsetMin = c.offsetMin;
        rect->offsetMax = c.offsetMax;
        Rect r = rect->screenRect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
    // Anchors of 0.3 would have given the root a minimum corner of (300, 600); the full screen
    // shows that they had no effect.
    EXPECT_EQ(canvasNode->getComponent<UiRect>()->screenRect(), (Rect{0, 0, 1000, 2000}));
}

// Both anchors meet at (500, 1000), so the rectangle starts at (400, 950). Moving it by (30, -10)
// gives (430, 940), and both offsets shift together, which keeps the 200 x 100 size.
TEST_F(UiRectTest, AnchoredPositionMovesThePivotAndKeepsTheSize) {
    panel->anchorMin = panel->anchorMax = {0.5f, 0.5f};
    panel->offsetMin = {-100, -50};
    panel->offsetMax = {100, 50};
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{0, 0}));
    panel->setAnchoredPosition({30, -10});
    EXPECT_EQ(panel->screenRect(), (Rect{430, 940, 200, 100}));
    EXPECT_EQ(panel->size(), (Vec2{200, 100}));
}

TEST_F(UiRectTest, TheDrawnRectScalesAboutEachPivot) {
    panel->anchorMin = {0, 0};
    panel->anchorMax = {0, 0};
    panel->offsetMin = {100, 100};
    panel->offsetMax = {200, 200};
    // The unscaled square runs from 100 to 200 with its pivot at 150. A scale of 0.7 leaves 35
    // pixels on either side of it, hence 115 and a width of 70.
    panel->node().setLocalScale({0.7f, 0.7f, 1});
    Rect r = panel->visualRect();
    EXPECT_NEAR(r.x, 115, 1e-3);
    EXPECT_NEAR(r.width, 70, 1e-3);
    EXPECT_NEAR(r.y, 115, 1e-3);
}
