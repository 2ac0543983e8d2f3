// The on-screen message log (24 lines, then afresh) and the visibility
// notices of ObjectsMessagesSender.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/ui/UiText.h"
#include "experience/QuelvaroEvents.h"
#include "ui/ObjectsMessagesSender.h"
#include "ui/UIManager.h"

using namespace quelvaro;

namespace {

// A UIManager that writes to a label on its own node. Messages reach it by a direct ShowMessage
// call or through the static hub, which is reset around each test so that no listener is carried
// over.
struct MessageLogTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    engine::Node* node = world.createNode("Log");
    engine::UiText* label = node->addComponent<engine::UiText>();
    UIManager* manager = nullptr;

    MessageLogTest() {
        // Has to come before the manager is added: adding it subscribes it to the hub, and a later
        // reset would drop that subscription.
        QuelvaroEvents::Reset();
        manager = node->addComponent<UIManager>();
        manager->objectMessageLabel = label;
    }
    ~MessageLogTest() override { QuelvaroEvents::Reset(); }
    void step() {
        clock->advance(0.02);
        world.frame();
    }
};

TEST_F(MessageLogTest, TwentyFourLinesAreKeptAndTheTwentyFifthStartsAfresh) {
    std::string expected;
    for (int i = 1; i <= 24; ++i) {
        // The fifth message is empty and still takes up a line, so only its line break is added to
        // the expected text.
        std::string text = i == 5 ? "" : "line " + std::to_string(i);
        if (i == 7) text = "two\nparts";  // still one line of the count
        manager->ShowMessage(text);
        expected += text + "\n";
    }
    EXPECT_EQ(label->text, expected);
    EXPECT_EQ(manager->lineCount, 24);
    manager->ShowMessage("25th");
    EXPECT_EQ(label->text, "25th\n");
    // The count restarts at 1 and not 0, because the message that caused the clearing is itself
    // the first line of the new text.
    EXPECT_EQ(manager->lineCount, 1);
}

TEST_F(MessageLogTest, ListensToTheHubOnlyWhileEnabled) {
    QuelvaroEvents::OnObjectMessage.raise("hello");
    manager->setEnabled(false);
    // Raised while the manager is disabled; it is dropped and not kept for later, as the text
    // below shows.
    QuelvaroEvents::OnObjectMessage.raise("lost");
    manager->setEnabled(true);
    QuelvaroEvents::OnObjectMessage.raise("again");
    EXPECT_EQ(label->text, "hello\nagain\n");
    // Unlike raise() on the event itself, this call brings no text to the label.
    QuelvaroEvents::CallObjectMessage("the hub's raiser passes nothing on");
    EXPECT_EQ(label->text, "hello\nagain\n");
}

TEST_F(MessageLogTest, SenderNotifiesOncePerActivationAndDeactivationOfItsOwnFlag) {
    engine::Node* parent = world.createNode("Stage");
    engine::Node* watched = world.createNode("Curtain", parent);
    auto* sender = watched->addComponent<ObjectsMessagesSender>();
    // The notice of being shown is checked after a frame, whereas the one of being hidden is
    // checked straight after setActive(false).
    step();
    EXPECT_TRUE(sender->notifiedUp);
    EXPECT_FALSE(sender->notifiedDown);
    watched->setActive(false);
    EXPECT_FALSE(sender->notifiedUp);
    EXPECT_TRUE(sender->notifiedDown);
    watched->setActive(true);
    step();
    EXPECT_TRUE(sender->notifiedUp);
    EXPECT_FALSE(sender->notifiedDown);
    // The watched node disappears with its parent, but its own flag stays on, so neither notice
    // changes.
    parent->setActive(false);  // the parent's flag is not the node's own
    EXPECT_TRUE(sender->notifiedUp);
    EXPECT_FALSE(sender->notifiedDown);
}

}  // namespace
