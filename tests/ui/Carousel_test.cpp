// The tutorial carousel: where a drag or a flick leaves the page strip, the
// snap in physics steps, the dots, the next-page button pressed with the
// pointer, start-once in the stored settings, and the two web-link buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/DebugLog.h"
#include "engine/StoredSettings.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "ui/ControllerInstruccions.h"
#include "platform/weblink/UrlLaunchRecord.h"

using namespace quelvaro;

namespace {

// The two colours differ in red, 0.5 against 0.1, which is the one channel the dot test compares.
const engine::Color kMarron{0.5f, 0.25f, 0.1f, 1};
const engine::Color kAzul{0.1f, 0.2f, 0.9f, 1};

// A 1000-pixel-wide screen with a tutorial canvas, its strip of three pages
// and three dots; one frame is one physics step.
struct CarouselTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    std::shared_ptr<engine::MemorySink> sink = std::make_shared<engine::MemorySink>();
    engine::Node* canvas = world.createNode("Tutorial");
    engine::Node* strip = world.createNode("screen1", canvas);
    std::vector<engine::Node*> dots;
    ControllerInstruccions* ci = nullptr;

    // Wires the carousel by hand, starts it on the first page and runs one frame. The log is
    // emptied last, so each test sees only the lines its own gestures cause.
    CarouselTest() {
        // The width fixes the scale of the drags: 1000 pixels are one page, so moving 400 pixels
        // left shifts the strip by -0.4.
        world.screen().width = 1000;
        world.screen().height = 1600;
        world.log().addSink(sink);
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::UiRect>();
        strip->addComponent<engine::UiRect>();
        ci = canvas->addComponent<ControllerInstruccions>();
        ci->screen1 = strip;
        ci->marron = kMarron;
        ci->azul = kAzul;
        // The dots are added in page order, so dots[i] belongs to page i when the tests check
        // colours and sizes.
        for (int i = 0; i < 3; ++i) {
            engine::Node* dot = world.createNode("dot" + std::to_string(i), canvas);
            dot->addComponent<engine::UiImage>();
            dots.push_back(dot);
            ci->bolas.push_back(dot);
        }
        ci->iniciarInstrucciones();
        step();
        sink->entries.clear();
    }

    void step() {
        // Advances by exactly one physics step, which lets the tests count snap iterations by
        // counting calls.
        clock->advance(0.02);
        world.frame();
    }
    // The left anchor is the page position: 0 for the first page, -1 for the second and -2 for the
    // third.
    float position() const { return strip->getComponent<engine::UiRect>()->anchorMin.x; }
    // Puts the strip at rest on a page position as a finished snap would.
    void restAt(float pos) {
        auto* rect = strip->getComponent<engine::UiRect>();
        // The anchors stay one page apart, so the strip keeps its width: position -1 gives a
        // minimum of -1 and a maximum of 0.
        rect->anchorMin = {pos, 0};
        rect->anchorMax = {pos + 1, 1};
    }
    // One press: down at the first x, one frame per further x, up at the last.
    void gesture(const std::vector<float>& xs) {
        world.input().queuePointerDown({xs.front(), 800});
        step();
        // With a single x this loop does not run, and the gesture is a press and release without
        // movement.
        for (std::size_t i = 1; i < xs.size(); ++i) {
            world.input().queuePointerMove({xs[i], 800});
            step();
        }
        // The release repeats the last x, so it adds no movement of its own to the drag.
        world.input().queuePointerUp({xs.back(), 800});
        step();
    }
    // Runs frames until the snap ends and returns how many it took. The limit of 500 turns a snap
    // that never ends into a failed check rather than a test that hangs.
    int settle() {
        int steps = 0;
        while (ci->fixPos && steps < 500) {
            step();
            ++steps;
        }
        return steps;
    }
    std::vector<std::string> logTexts() const { return sink->texts(); }
};

// Evenly spaced x positions from `from` to `to`, `stride` pixels a frame.
std::vector<float> slide(float from, float to, float stride) {
    std::vector<float> xs{from};
    const float dir = to < from ? -1.0f : 1.0f;
    for (float x = from; (to - x) * dir > 0;) {
        // Takes a full stride while more than one remains and otherwise lands exactly on the
        // target. slide(800, 400, 40) gives 800, 760 and so on to 400, eleven positions in all;
        // equal ends give just one.
        x = (to - x) * dir > stride ? x + dir * stride : to;
        xs.push_back(x);
    }
    return xs;
}

TEST_F(CarouselTest, ReleaseDecidesThePageFromTheDragOrTheFlick) {
    struct Case {
        const char* what;
        float startPos;
        std::vector<float> xs;
        float whileHeld;  // strip position just before the release
        float endPos;
        std::vector<std::string> decisionLines;
    };
    // Slow rows move 40 pixels a frame and are decided by the distance: 0.4 of a page slides back,
    // 0.6 goes on. Flick rows move 60 pixels in one frame and turn the page after only 0.06. In
    // the slow drag on the last page, 600 pixels make 15 moves; the first is only 40 pixels from
    // the press, and the other 14 each log a line.
    const std::vector<Case> cases = {
        {"slow drag left 0.4 slides back", 0, slide(800, 400, 40), -0.4f, 0, {}},
        {"slow drag left 0.6 goes forward", 0, slide(900, 300, 40), -0.6f, -1, {"alante"}},
        {"slow drag right 0.6 from page 2 goes back", -1, slide(100, 700, 40), -0.4f, 0, {"atras"}},
        {"flick left of 0.06 goes forward", 0, {500, 440}, -0.06f, -1, {"alante fast"}},
        {"flick right from page 3 goes back", -2, {500, 560}, -1.94f, -1, {"atras fast"}},
        {"flick back at the end of a long forward drag", 0, [] {
             // The drag ends 500 pixels left of its start, hence -0.5 while held, but its last
             // move is 100 pixels to the right in one frame. That flick decides, and the strip
             // returns to the first page.
             auto xs = slide(900, 300, 40);
             xs.push_back(400);
             return xs;
         }(), -0.5f, 0, {"atras fast"}},
        // The step on the last page keeps the previous x, so a slow drag reads as a flick each frame.
        {"last page dragged left stays", -2, slide(900, 300, 40), -2, -2, std::vector<std::string>(14, "FastRight")},
        {"last page flicked left stays", -2, {500, 440}, -2, -2, {"FastRight"}},
        {"first page dragged right stays", 0, slide(100, 700, 40), 0, 0, {}},
        {"first page flicked right stays", 0, {500, 560}, 0, 0, {"atras fast"}},
        {"drag right beyond one width from page 3 stops following", -2, slide(0, 1200, 40), -1, -1, {"atras"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restAt(c.startPos);
        // restAt() moves only the rectangle. A strip at rest has the same value in finalPos, as
        // the end of each case checks, so both are set together.
        ci->finalPos = c.startPos;
        sink->entries.clear();
        // The steps of gesture() are written out here because the position has to be read between
        // the last move and the release.
        world.input().queuePointerDown({c.xs.front(), 800});
        step();
        for (std::size_t i = 1; i < c.xs.size(); ++i) {
            world.input().queuePointerMove({c.xs[i], 800});
            step();
        }
        EXPECT_NEAR(position(), c.whileHeld, 1e-5);
        world.input().queuePointerUp({c.xs.back(), 800});
        step();
        // A release starts a snap in every case, even where the strip already stands on its final
        // page.
        EXPECT_TRUE(ci->fixPos);
        settle();
        EXPECT_FLOAT_EQ(position(), c.endPos);
        EXPECT_FLOAT_EQ(ci->finalPos, c.endPos);
        std::vector<std::string> decisions;
        // Other lines, such as the position logged when a snap ends, are left out, so only the
        // words that name a decision are compared.
        for (const std::string& t : logTexts())
            if (t == "alante" || t == "atras" || t == "alante fast" || t == "atras fast" || t == "FastRight")
                decisions.push_back(t);
        EXPECT_EQ(decisions, c.decisionLines);
    }
}

TEST_F(CarouselTest, AWholePageTakesTwentyFivePhysicsStepsAndTheLastOnePlacesTheStripExactly) {
    world.input().queuePointerDown({500, 800});
    step();
    // Called while the pointer is down, as a button's click would be; the release frame that
    // follows starts the snap.
    ci->siguientePanel();
    world.input().queuePointerUp({500, 800});
    step();
    ASSERT_TRUE(ci->fixPos);
    EXPECT_EQ(ci->numTotalIter, 25);
    // One page in 25 steps is 0.04 a step, and the release frame itself does not move the strip,
    // so 24 steps bring it to -0.96.
    for (int i = 0; i < 24; ++i) step();
    EXPECT_TRUE(ci->fixPos);
    EXPECT_NEAR(position(), -0.96f, 1e-4);
    step();
    EXPECT_FALSE(ci->fixPos);
    // Compared without tolerance: the last step places the strip on the target instead of adding
    // another 0.04, so no rounding error is carried into the next drag.
    EXPECT_EQ(position(), -1.0f);
    EXPECT_EQ(logTexts().back(), "-1");
}

TEST_F(CarouselTest, AReleaseWithoutMovementRunsAOneStepSnapAndRecoloursTheDots) {
    gesture({500});
    EXPECT_TRUE(ci->fixPos);
    // Even with no distance to cover, the snap gets one iteration. Its end is what logs the
    // position, here "0", with no decision line before it.
    EXPECT_EQ(ci->numTotalIter, 1);
    step();
    EXPECT_FALSE(ci->fixPos);
    EXPECT_EQ(position(), 0.0f);
    EXPECT_EQ(logTexts(), std::vector<std::string>{"0"});
}

TEST_F(CarouselTest, ATouchDuringASnapIsIgnoredUntilTheSnapEnds) {
    gesture({500, 440});  // flick forward
    ASSERT_TRUE(ci->fixPos);
    world.input().queuePointerDown({100, 800});
    step();
    // A move of 800 pixels to the right, far enough that the strip could not end on -1 if the drag
    // were followed.
    world.input().queuePointerMove({900, 800});
    step();
    world.input().queuePointerUp({900, 800});
    step();
    settle();
    EXPECT_EQ(position(), -1.0f);
    EXPECT_EQ(ci->currentPosPanel, 0.0f) << "the ignored press did not start a drag";
}

TEST_F(CarouselTest, TheCurrentPagesDotIsFullSizeInMarronTheOthersSmallerInAzul) {
    // Takes the page index and checks all three dots, so a former current dot that kept its colour
    // or size would be found as well.
    auto check = [&](int current) {
        for (int i = 0; i < 3; ++i) {
            const auto* image = dots[i]->getComponent<engine::UiImage>();
            const bool isCurrent = i == current;
            EXPECT_EQ(image->color.r, (isCurrent ? kMarron : kAzul).r) << "dot " << i;
            EXPECT_FLOAT_EQ(dots[i]->localScale().x, isCurrent ? 1.0f : 0.7f) << "dot " << i;
            EXPECT_FLOAT_EQ(dots[i]->localScale().z, 1.0f);
        }
    };
    check(0);
    gesture({500, 440});
    settle();
    check(1);
    // The restart moves the strip and repaints the dots within the call; no frame is run before
    // the checks.
    ci->iniciarInstrucciones();
    EXPECT_EQ(position(), 0.0f);
    check(0);
}

TEST_F(CarouselTest, RestartAbandonsASnapInProgress) {
    gesture({500, 440});
    // One frame into the snap, so that the restart has a snap to abandon.
    step();
    ASSERT_TRUE(ci->fixPos);
    ci->iniciarInstrucciones();
    EXPECT_FALSE(ci->fixPos);
    EXPECT_EQ(ci->iter, 0);
    // A further frame shows that nothing of the abandoned snap still moves the strip.
    step();
    EXPECT_EQ(position(), 0.0f);
}

// The next button under the finger: its click (UI dispatch) comes before the
// carousel's input step in the frame of the release.
struct NextButtonTest : CarouselTest {
    engine::UiButton* button = nullptr;
    NextButtonTest() {
        engine::Node* next = world.createNode("Next", canvas);
        auto* rect = next->addComponent<engine::UiRect>();
        // On the 1000 by 1600 screen these anchors cover x from 400 to 600 and y from 0 to 160, so
        // the presses at (500, 80) land in the middle of the button.
        rect->anchorMin = {0.4f, 0};
        rect->anchorMax = {0.6f, 0.1f};
        button = next->addComponent<engine::UiButton>();
        button->onClick.subscribe(ci, &ControllerInstruccions::siguientePanel);
    }
};

// However the press comes (a finger down and up in separate frames, a quick
// click that arrives whole between two frames, the runner's tap), the click
// lands before the carousel's input step of the release frame.
TEST_F(NextButtonTest, PressingTheNextButtonMovesOnePageButNotPastTheLast) {
    struct Way {
        const char* what;
        std::function<void()> press;
    };
    // Each way takes two frames in all, so the release has been handled and a snap is running when
    // press() returns.
    const Way ways[] = {
        {"down and up in two frames",
         [&] {
             world.input().queuePointerDown({500, 80});
             step();
             world.input().queuePointerUp({500, 80});
             step();
         }},
        {"down and up between two frames",
         [&] {
             world.input().queuePointerDown({500, 80});
             world.input().queuePointerUp({500, 80});
             step();
             step();
         }},
        {"tap", [&] {
             button->tap();
             step();
             step();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Puts the strip back on the first page, so each way makes the same three presses.
        ci->iniciarInstrucciones();
        // The third press comes on the last page: it still starts a snap, but one that ends where
        // it began, at -2.
        for (float expected : {-1.0f, -2.0f, -2.0f}) {
            way.press();
            EXPECT_TRUE(ci->fixPos);
            settle();
            EXPECT_EQ(position(), expected);
        }
    }
}

struct StartOnceTest : CarouselTest {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("quelvaro-startonce-" + std::to_string(::getpid()));
    StartOnceTest() {
        // Clears what an earlier process with the same id may have left, since a stored setting
        // would make this look like a later run.
        std::filesystem::remove_all(dir);
        world.setDataDir(dir.string());
    }
    ~StartOnceTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(StartOnceTest, TheFirstRunStoresTheSettingOnDiskAndRestartsTheCarousel) {
    // Leaves the first page, because otherwise the restart below would change nothing that can be
    // seen.
    gesture({500, 440});
    settle();
    ASSERT_EQ(position(), -1.0f);
    ci->arrancarUnaSolaVez();
    EXPECT_EQ(position(), 0.0f);
    EXPECT_EQ(world.settings().getInt("primeravez"), 1);
    // A second settings object reads the file again, which shows that the value reached the disk
    // and not only the memory of the world's own settings.
    engine::StoredSettings reread(world.settings().path(), [](const std::string&) {});
    EXPECT_EQ(reread.getInt("primeravez"), 1);
}

TEST_F(CarouselTest, WebLinkButtonsOpenTheAddressOncePerClickHoweverOftenThePanelWasShown) {
    weblink::UrlLaunchRecord& record = weblink::UrlLaunchRecord::install(world);
    engine::Node* links = world.createNode("Links", canvas);
    auto* one = world.createNode("Web1", links)->addComponent<engine::UiButton>();
    auto* two = world.createNode("Web2", links)->addComponent<engine::UiButton>();
    ci->btnOpenUrl = one;
    ci->btnOpenUrl2 = two;
    ci->urlAddress = "https://quelvaro.example/ar";
    ci->url = "http://quelvaro.example/tracker";
    // Each round disables and enables the carousel. If every enabling added another click handler,
    // one click would open the address several times.
    for (int shown = 0; shown < 3; ++shown) {
        canvas->setActive(false);
        canvas->setActive(true);
    }
    // Both buttons open urlAddress; only DownloadTracker() opens url. The record keeps the order
    // of the calls.
    one->click();
    two->click();
    ci->DownloadTracker();
    EXPECT_EQ(record.opened, (std::vector<std::string>{"https://quelvaro.example/ar", "https://quelvaro.example/ar",
                                                        "http://quelvaro.example/tracker"}));
}

TEST_F(CarouselTest, ARefusedAddressIsOneErrorLineAndLaunchesNothing) {
    weblink::UrlLaunchRecord& record = weblink::UrlLaunchRecord::install(world);
    const char* refused[] = {"", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "--help"};
    for (const char* address : refused) {
        // Emptied for each address, so the count of one belongs to this address alone.
        sink->entries.clear();
        ci->urlAddress = address;
        ci->OpenUrlWeb();
        // An ASSERT, because the next lines read entries[0], which must exist.
        ASSERT_EQ(sink->entries.size(), 1u) << address;
        EXPECT_EQ(sink->entries[0].level, engine::LogLevel::error);
        EXPECT_NE(sink->entries[0].text.find("cannot open web address"), std::string::npos);
    }
    EXPECT_TRUE(record.opened.empty());
}

}  // namespace
