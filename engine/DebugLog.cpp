/*
 * Turns each written line into a stamped entry and hands it to the attached sinks in the order
 * they were added. One mutex guards the stamp source and the sink list, and it stays held while
 * they are called, so entries from several threads reach every sink whole and in the same order.
 * The sinks below format an entry as JSON, as plain text or as a list of texts.
 */
#include "engine/DebugLog.h"

#include <algorithm>

#include "engine/JsonLine.h"

namespace engine {

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
        case LogLevel::log: break;
    }
    // Reached for plain lines, and for a value outside the enumeration.
    return "log";
}

void DebugLog::write(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
    // The stamp source runs with the mutex held, and the mutex is not recursive, so the source
    // must not write to this log.
    LogStamp stamp = stampSource_ ? stampSource_() : LogStamp{};
    LogEntry entry{stamp.frame, stamp.time, stamp.real, level, std::move(text)};
    for (const auto& sink : sinks_) sink->write(entry);
}

void DebugLog::setStampSource(std::function<LogStamp()> source) {
    std::lock_guard lock(mutex_);
    stampSource_ = std::move(source);
}

void DebugLog::addSink(std::shared_ptr<LogSink> sink) {
    if (!sink) return;
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void DebugLog::removeSink(const LogSink* sink) {
    std::lock_guard lock(mutex_);
    // Matches by address and drops every entry for that sink, even if it was added twice.
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void DebugLog::flush() {
    std::lock_guard lock(mutex_);
    for (const auto& sink : sinks_) sink->flush();
}

void JsonLinesSink::write(const LogEntry& entry) {
    JsonLine line;
    line["frame"] = entry.frame;
    line["time"] = jsonNumber(entry.time);
    line["real"] = jsonNumber(entry.real);
    line["level"] = levelName(entry.level);
    line["text"] = entry.text;
    writeJsonLine(out_, line);
}

void TextSink::write(const LogEntry& entry) {
    if (entry.level != LogLevel::log) {
        out_ << levelName(entry.level) << ": ";
    }
    out_.write(entry.text.data(), static_cast<std::streamsize>(entry.text.size()));
    out_.put('\n');
}

std::vector<std::string> MemorySink::texts() const {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.text);
    return out;
}

}  // namespace engine
