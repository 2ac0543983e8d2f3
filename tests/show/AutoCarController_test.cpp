// The path follower: the route from beginIndex, passes along it, point mode
// and the time scale.
#include "show/AutoCarController.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using quelvaro::AutoCarController;

namespace {

struct CarTest : ShowWorld {
    Node* route = node("Route");
    Node* car = node("Car");
    // Places the points along x at 0, 2, 4 and so on. The controller is created deferred and woken
    // only after its fields are set, so it starts with the test's values and not the defaults.
    AutoCarController* make(int points, int beginIndex, bool loop = true) {
        for (int i = 0; i < points; ++i) node("P" + std::to_string(i), route)->setPosition({static_cast<float>(i) * 2, 0, 0});
        auto* c = deferred<AutoCarController>(car);
        c->pathParent = route;
        c->beginIndex = beginIndex;
        c->pathDuration = 8;
        c->loopPath = loop;
        wake(c);
        return c;
    }
    static std::vector<std::string> names(const AutoCarController* c) {
        std::vector<std::string> out;
        for (const auto& p : c->cPath) out.push_back(p->name());
        return out;
    }
};

}  // namespace

TEST_F(CarTest, RouteStartsAtBeginIndexAndWrapsRound) {
    struct Case {
        int begin;
        std::vector<std::string> route;
    };
    // beginIndex counts from 0, and a value equal to the number of points wraps to the first: 5
    // with five points gives the same route as 0.
    for (const Case& c : {Case{2, {"P2", "P3", "P4", "P0", "P1"}}, Case{5, {"P0", "P1", "P2", "P3", "P4"}},
                          Case{0, {"P0", "P1", "P2", "P3", "P4"}}}) {
        AutoCarController* controller = make(5, c.begin);
        frames(1);  // the first frame builds the route
        EXPECT_EQ(names(controller), c.route) << "beginIndex " << c.begin;
        world.destroy(controller);
        // Loops over a copy of the child list, since destroying nodes may change the original. The
        // frame after it clears the old points before the next case adds its own.
        for (Node* p : std::vector<Node*>(route->children())) world.destroy(p);
        frames(1);
    }
}

TEST_F(CarTest, BeginIndexOutsideTheRouteIsAnErrorAndNoMove) {
    // One more than the number of points, the smallest value that is refused.
    make(3, 4);
    frames(1);
    EXPECT_FALSE(tweens.isMoving(*car));
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries[0].level, LogLevel::error);
    EXPECT_NE(log->entries[0].text.find("beginIndex 4 is outside the route's 3 points"), std::string::npos);
}

TEST_F(CarTest, WithoutLoopTheCarStopsAtTheLastPointAndWithLoopItGoesRoundAgain) {
    make(3, 0, false);
    // Longer than the 8 s pass, so the car has had time to reach P2 at x 4.
    run(9.0);
    EXPECT_NEAR(car->position().x, 4.0f, 1e-3f);
    EXPECT_FALSE(tweens.isMoving(*car));

    car->getComponent<AutoCarController>()->loopPath = true;
    // Called by hand because the pass that ended with loopPath off started no other.
    car->getComponent<AutoCarController>()->PathComplete();
    run(0.5);
    EXPECT_LT(car->position().x, 4.0f) << "a new pass heads back to the first point";
    EXPECT_TRUE(tweens.isMoving(*car));
}

TEST_F(CarTest, TimeScaleAlmostStopsTheCarAndResumesIt) {
    make(3, 0);
    run(2.0);
    float x = car->position().x;
    world.setTimeScale(0.0001);
    // Two seconds at this scale amount to 0.0002 s of travel.
    run(2.0);
    EXPECT_NEAR(car->position().x, x, 1e-3f);
    world.setTimeScale(1);
    run(2.0);
    EXPECT_GT(car->position().x, x + 0.5f);
}

TEST_F(CarTest, FirstExternalPointCompleteHeadsForTheSecondPoint) {
    AutoCarController* c = make(4, 0);
    frames(1);
    c->PointComplete();  // replaces the running pass
    EXPECT_EQ(c->cIndex, 1);
    EXPECT_EQ(c->cPoint->name(), "P1");
    run(2.0);  // one leg: 8 s / 4 points
    EXPECT_NEAR(car->position().x, 2.0f, 1e-3f);
    // cIndex names the point being headed for, so it moves to 2 as soon as the car reaches P1.
    EXPECT_EQ(c->cIndex, 2) << "the leg's completion sent it on";
}

TEST_F(CarTest, CreationResetsTheGlobalTimeScale) {
    // Set before the controller exists, so only its creation can bring the scale back to 1.
    world.setTimeScale(0.0001);
    make(2, 0);
    EXPECT_EQ(world.timeScale(), 1.0);
}
