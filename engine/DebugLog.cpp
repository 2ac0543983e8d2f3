#include "engine/DebugLog.h"

#include <algorithm>
#include <cmath>

#include "engine/NumberFormat.h"

namespace engine {

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
        case LogLevel::log: break;
    }
    return "log";
}

void DebugLog::write(LogLevel level, std::string text) {
    std::lock_guard lock(mutex_);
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
    std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void DebugLog::flush() {
    std::lock_guard lock(mutex_);
    for (const auto& sink : sinks_) sink->flush();
}

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at s[i], or 0 if it is not one.
// Sets `invalidLength` to the bytes to replace by one U+FFFD (the maximal
// prefix of a valid sequence, at least one byte).
std::size_t validSequenceLength(std::string_view s, std::size_t i, std::size_t& invalidLength) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
        if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;  // nothing above U+10FFFF
    } else {
        invalidLength = 1;
        return 0;
    }
    std::size_t j = 1;
    for (; j < length && i + j < s.size(); ++j) {
        const auto c = static_cast<unsigned char>(s[i + j]);
        bool ok = j == 1 ? (c >= secondLow && c <= secondHigh) : isContinuation(c);
        if (!ok) break;
    }
    if (j == length) return length;
    invalidLength = j;
    return 0;
}

// JSON has no NaN or infinities; a broken clock must not break the line.
void appendJsonNumber(std::string& out, double value) {
    if (std::isfinite(value)) {
        appendNumber(out, value);
    } else {
        out += "null";
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('"');
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
            } else if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        std::size_t invalidLength = 0;
        std::size_t length = validSequenceLength(utf8, i, invalidLength);
        if (length > 0) {
            out.append(utf8.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            i += invalidLength;
        }
    }
    out.push_back('"');
}

void JsonLinesSink::write(const LogEntry& entry) {
    line_.clear();
    line_ += "{\"frame\":";
    appendInt(line_, entry.frame);
    line_ += ",\"time\":";
    appendJsonNumber(line_, entry.time);
    line_ += ",\"real\":";
    appendJsonNumber(line_, entry.real);
    line_ += ",\"level\":\"";
    line_ += levelName(entry.level);
    line_ += "\",\"text\":";
    appendJsonString(line_, entry.text);
    line_ += "}\n";
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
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
