/*
 * Checks how log entries travel from one log to several sinks at once, and what each sink makes of
 * them. The fixture connects a memory, a JSON and a text sink to the same log and supplies the
 * stamps, so a test sets the stamp, logs, and compares the outputs. The JSON output goes through
 * jsonLines(), which flushes the log before it splits the stream into lines.
 */
#include "engine/DebugLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

namespace {

using engine::DebugLog;
using engine::LogLevel;

class DebugLogTest : public ::testing::Test {
protected:
    DebugLogTest() {
        // The lambda reads the member at the time it is called, so a test changes the stamp of
        // later entries by assigning to it.
        log.setStampSource([this] { return stamp; });
        log.addSink(memory);
        log.addSink(json);
        log.addSink(text);
    }

    // Splitting at line breaks yields one element per entry, because a line break inside a message
    // is written as an escape.
    std::vector<std::string> jsonLines() {
        log.flush();
        std::vector<std::string> lines;
        std::istringstream in(jsonOut.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    engine::LogStamp stamp{3, 0.5, 1.2549019607843137};
    DebugLog log;
    // The streams are declared ahead of the sinks that are constructed on them.
    std::ostringstream jsonOut, textOut;
    std::shared_ptr<engine::MemorySink> memory = std::make_shared<engine::MemorySink>();
    std::shared_ptr<engine::JsonLinesSink> json = std::make_shared<engine::JsonLinesSink>(jsonOut);
    std::shared_ptr<engine::TextSink> text = std::make_shared<engine::TextSink>(textOut);
};

TEST_F(DebugLogTest, EveryOutputSeesEveryEntryWithItsStamp) {
    log.log("MARCADOR ENCONTRADO: Tirrosa");
    stamp = {4, 1e-5, 2.0};
    log.warning("careful");
    stamp = {5, 0, 0};
    log.error("Failed to register pixel format RGB888\n the format may be unsupported by your device;");

    ASSERT_EQ(memory->entries.size(), 3u);
    EXPECT_EQ(memory->entries[1].frame, 4);
    EXPECT_EQ(memory->entries[1].level, LogLevel::warning);
    EXPECT_EQ(memory->texts()[0], "MARCADOR ENCONTRADO: Tirrosa");

    auto lines = jsonLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              R"({"frame":3,"time":0.5,"real":1.2549019607843137,"level":"log","text":"MARCADOR ENCONTRADO: Tirrosa"})");
    EXPECT_EQ(lines[1], R"({"frame":4,"time":1e-05,"real":2,"level":"warning","text":"careful"})");
    EXPECT_EQ(lines[2],
              R"({"frame":5,"time":0,"real":0,"level":"error","text":"Failed to register pixel format RGB888\n the format may be unsupported by your device;"})");

    // The text sink prefixes warnings and errors but not plain logs, and leaves line breaks as
    // they are, so three entries fill four lines. The stream is read after jsonLines() has flushed
    // the log.
    EXPECT_EQ(textOut.str(),
              "MARCADOR ENCONTRADO: Tirrosa\nwarning: careful\n"
              "error: Failed to register pixel format RGB888\n the format may be unsupported by your device;\n");
}

// Each case is checked twice: as written, and as a parser reads it back. Bytes that are not valid
// UTF-8 become U+FFFD: a cut sequence gives one, the overlong pair two and the three surrogate
// bytes three.
TEST_F(DebugLogTest, JsonTextIsEscapedAndAlwaysValid) {
    struct Case {
        std::string text;
        std::string escaped;  // the "text" member as written
        std::string decoded;  // what a JSON reader gets back
    } cases[] = {
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")", "say \"hi\" \\ bye"},
        {"tab\there\x01\x7F", R"("tab\there\u0001)" "\x7F\"", "tab\there\x01\x7F"},  // DEL is plain text in JSON
        {"Ñandú €𝄞", "\"Ñandú €𝄞\"", "Ñandú €𝄞"},
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\"", "bad \uFFFD byte"},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\"", "cut \uFFFD"},                     // truncated at the end
        {"cut \xE2\x82z", "\"cut \xEF\xBF\xBDz\"", "cut \uFFFDz"},                  // truncated mid-text
        {"over \xC0\xAF", "\"over \xEF\xBF\xBD\xEF\xBF\xBD\"", "over \uFFFD\uFFFD"},  // overlong '/'
        {"sur \xED\xA0\x80", "\"sur \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "sur \uFFFD\uFFFD\uFFFD"},
        {std::string("nul\0x", 5), R"("nul\u0000x")", std::string("nul\0x", 5)},
    };
    for (const auto& c : cases) log.log(c.text);
    auto lines = jsonLines();
    // The loop pairs lines with cases by index, so a message that broke into two lines must stop
    // the test here.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& c = cases[i];
        // The text is the last member of the object, so comparing the tail leaves the stamp out.
        std::string expectedTail = ",\"text\":" + c.escaped + "}";
        EXPECT_TRUE(lines[i].ends_with(expectedTail)) << lines[i];
        // With false as third argument, parse returns a discarded value instead of throwing, and
        // the failing line can be printed.
        auto parsed = nlohmann::json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << lines[i];
        EXPECT_EQ(parsed["text"].get<std::string>(), c.decoded);
    }
}

TEST_F(DebugLogTest, RemovedSinkHearsNothingMore) {
    log.log("one");
    log.removeSink(memory.get());
    log.log("two");
    // The fixture's own pointer keeps the sink alive after its removal, so its entries can still
    // be read.
    EXPECT_EQ(memory->texts(), std::vector<std::string>{"one"});
    EXPECT_EQ(jsonLines().size(), 2u);
}

// Uses no fixture, since the fixture's constructor installs a stamp source.
TEST(DebugLog, WithoutStampSourceEntriesAreStampedZero) {
    DebugLog log;
    auto memory = std::make_shared<engine::MemorySink>();
    log.addSink(memory);
    log.error("x");
    ASSERT_EQ(memory->entries.size(), 1u);
    EXPECT_EQ(memory->entries[0].frame, 0);
    EXPECT_EQ(memory->entries[0].real, 0.0);
}

}  // namespace
