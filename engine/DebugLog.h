// The engine's debug log: one sink, many outputs. Components write plain,
// warning and error lines; the world stamps each entry with the frame, the
// scaled time and the real time; outputs (text for people, JSON lines for
// tools, memory for tests) are attached as sinks by the runner or the app.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { log, warning, error };

std::string_view levelName(LogLevel level);

struct LogStamp {
    std::int64_t frame = 0;
    double time = 0;  // scaled seconds
    double real = 0;  // unscaled seconds since start
};

struct LogEntry {
    std::int64_t frame = 0;
    double time = 0;
    double real = 0;
    LogLevel level = LogLevel::log;
    std::string text;  // UTF-8, may span several lines
};

// An output of the log. Sinks are called under the log's lock and must not
// write to the log themselves.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
    virtual void flush() {}
};

class DebugLog {
public:
    void log(std::string text) { write(LogLevel::log, std::move(text)); }
    void warning(std::string text) { write(LogLevel::warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::error, std::move(text)); }
    void write(LogLevel level, std::string text);

    // Supplies frame and times for each entry; entries are stamped zero without one.
    void setStampSource(std::function<LogStamp()> source);

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const LogSink* sink);
    // Sinks buffer freely; this pushes what they hold to their outputs.
    void flush();

private:
    std::mutex mutex_;
    std::function<LogStamp()> stampSource_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// {"frame":N,"time":S,"real":S,"level":"log","text":"..."} per line, written by
// the one JSON line writer (engine/JsonLine.h): invalid UTF-8 becomes U+FFFD.
class JsonLinesSink : public LogSink {
public:
    explicit JsonLinesSink(std::ostream& out) : out_(out) {}
    void write(const LogEntry& entry) override;
    void flush() override { out_.flush(); }

private:
    std::ostream& out_;
};

// The text alone for plain lines, "warning: " or "error: " before the others.
class TextSink : public LogSink {
public:
    explicit TextSink(std::ostream& out) : out_(out) {}
    void write(const LogEntry& entry) override;
    void flush() override { out_.flush(); }

private:
    std::ostream& out_;
};

// Keeps every entry, for tests and the developer console.
class MemorySink : public LogSink {
public:
    void write(const LogEntry& entry) override { entries.push_back(entry); }
    std::vector<std::string> texts() const;
    std::vector<LogEntry> entries;
};

}  // namespace engine
