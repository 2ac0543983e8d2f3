// The two-language table and the labels bound to it: exact texts, rewriting
// of subscribed labels (hidden ones too), first showing after the choice,
// and destroyed labels left alone.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/ui/UiText.h"
#include "ui/Language.h"
#include "ui/LanguageComponent.h"

using namespace quelvaro;

namespace {

// Language keeps the chosen language and its list of subscribed labels in static state, so the
// fixture resets it on both sides of each test. Labels are a UiText and a LanguageComponent on one
// node; they take their text and subscribe in their first active frame, and LoadLanguage then
// rewrites them directly.
struct LanguageTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};

    LanguageTest() { Language::Reset(); }
    ~LanguageTest() override { Language::Reset(); }

    void step() {
        clock->advance(0.02);
        world.frame();
    }
    engine::UiText* label(const char* name, texts key, engine::Node* parent = nullptr) {
        engine::Node* node = world.createNode(name, parent);
        auto* text = node->addComponent<engine::UiText>();
        // The key is set before any frame has run, in time for the component's Start, which writes
        // the first text.
        node->addComponent<LanguageComponent>()->currentText = key;
        return text;
    }
};

TEST(LanguageTable, TextsKeepTheirExactCharacters) {
    // This test has no fixture, so it resets the static language itself, here and at its end.
    Language::Reset();
    EXPECT_EQ(Language::english[0], "Enjoy QUELVARO Augmented Reality Vexaria ");
    // The two escaped bytes are the UTF-8 form of an acute accent standing in for an apostrophe; a
    // plain apostrophe would not match.
    EXPECT_EQ(Language::english[4], "Select the Artist that appears on the bottle\xC2\xB4s front label:");
    // The missing space after the full stop is part of the text and is held in place by this
    // check.
    EXPECT_NE(Language::english[7].find("the AR.You can"), std::string::npos);
    EXPECT_EQ(Language::english[8].back(), 'R') << "no full stop after #LunaroAR";
    EXPECT_EQ(Language::spanish[8].back(), '.');
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the C of the next word would be read as part of \xBF.
    EXPECT_EQ(Language::spanish[1], "\xC2\xBF" "C\xC3\xB3mo funciona?");
    EXPECT_EQ(Language::english[6], "Approximate distance: 12 in.");
    EXPECT_EQ(Language::spanish[6], "Distancia aproximada: 30 cms.");
    EXPECT_EQ(Language::GetText(texts::saveimage), "Save image...");
    Language::LoadLanguage(true);
    EXPECT_EQ(Language::GetText(texts::saveimage), "Guardar imagen");
    // A key outside the table, above or below, throws instead of reading past the array.
    EXPECT_THROW(Language::GetText(static_cast<texts>(12)), std::out_of_range);
    EXPECT_THROW(Language::GetText(static_cast<texts>(-1)), std::out_of_range);
    Language::Reset();
}

TEST_F(LanguageTest, SubscribedLabelsFollowEveryChangeEvenOnHiddenPanels) {
    engine::Node* panel = world.createNode("Panel");
    engine::UiText* next = label("Next", texts::siguiente, panel);
    engine::UiText* start = label("Start", texts::comenzar);
    // The first frame runs Start on both labels, which gives them their text and subscribes them.
    step();
    EXPECT_EQ(next->text, "Next") << "English before any choice";
    EXPECT_EQ(start->text, "Start");
    panel->setActive(false);
    Language::LoadLanguage(true);
    // No frame runs after LoadLanguage: labels are rewritten inside the call, and hiding the panel
    // does not end a subscription.
    EXPECT_EQ(next->text, "Siguiente");
    EXPECT_EQ(start->text, "Comenzar");
    Language::LoadLanguage(false);
    EXPECT_EQ(next->text, "Next");
}

TEST_F(LanguageTest, ALabelFirstShownAfterTheChoiceShowsTheChosenLanguage) {
    engine::Node* panel = world.createNode("Panel");
    panel->setActive(false);
    engine::UiText* scan = label("Scan", texts::escanearetiqueta, panel);
    step();
    EXPECT_EQ(Language::changeLanguage.size(), 0u) << "not subscribed before its first frame";
    Language::LoadLanguage(true);
    EXPECT_TRUE(Language::isSpanish) << "changed with no listener";
    // The label has not started, so it has neither a text nor a subscription; the choice is kept
    // only in Language.
    EXPECT_EQ(scan->text, "");
    panel->setActive(true);
    // Start runs in this frame and takes the text of the language chosen earlier, so the missed
    // change does no harm.
    step();
    EXPECT_EQ(scan->text, "Escanear etiqueta");
}

TEST_F(LanguageTest, ADestroyedLabelIsNoLongerRewritten) {
    // Built without label(), which returns only the text, because this test needs the node in
    // order to destroy it.
    engine::Node* node = world.createNode("Rotate");
    node->addComponent<engine::UiText>();
    node->addComponent<LanguageComponent>()->currentText = texts::rotardispositivo;
    engine::UiText* kept = label("Welcome", texts::bienvenida);
    step();
    world.destroy(node);
    // After this frame the destruction is complete and one of the two subscriptions is gone, so
    // the LoadLanguage below reaches only the label that was kept.
    step();
    EXPECT_EQ(Language::changeLanguage.size(), 1u);
    Language::LoadLanguage(true);
    EXPECT_EQ(kept->text, "Disfruta la Vexaria Quelvaro de Realidad Aumentada");
}

TEST_F(LanguageTest, ALabelOnAnotherNodeSetInTheSceneIsTheOneRewritten) {
    engine::Node* warning = world.createNode("Warning");
    warning->setActive(false);
    auto* text = world.createNode("Text", warning)->addComponent<engine::UiText>();
    // The component sits on an active node of its own, so its Start runs although the text it
    // writes is under a hidden one.
    auto* binding = world.createNode("Binding")->addComponent<LanguageComponent>();
    binding->currentText = texts::rotardispositivo;
    // The node Binding has no text itself; this reference tells the component which one to write.
    binding->textComponent = text;
    step();
    EXPECT_EQ(text->text, "Rotate your device horizontally");
    Language::LoadLanguage(true);
    EXPECT_EQ(text->text, "Gira tu dispositivo horizontalmente");
}

TEST_F(LanguageTest, ALabelWithoutATextFailsWithAnErrorLineNotACrash) {
    auto sink = std::make_shared<engine::MemorySink>();
    world.log().addSink(sink);
    // Neither a text on the node nor a reference to one elsewhere, so Start has nothing to write
    // to. The failure becomes a log line that names the method and the node's path, and the frame
    // goes on.
    world.createNode("Bare")->addComponent<LanguageComponent>();
    step();
    ASSERT_EQ(sink->entries.size(), 1u) << "one error line for the label without a text";
    EXPECT_EQ(sink->entries[0].level, engine::LogLevel::error);
    EXPECT_EQ(sink->entries[0].text, "LanguageComponent.Start on /Bare: reference not set or already destroyed");
}

}  // namespace
