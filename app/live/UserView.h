// What a person at a terminal sees of a live run: warnings, errors, labels
// found and lost, label registrations, the show starting, pausing and
// ending, tutorial pages, photos and panel changes, each as one readable
// line stamped with the world's real time (the video's time for a file).
// With `verbose`, every log line. The log file keeps every line as the
// system wrote it; this is only a view of it. Attached to the world's log by
// the live loop, which also gives it panel changes and its own notices.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/DebugLog.h"

namespace app::live {

class UserView : public engine::LogSink {
public:
    using Print = std::function<void(const std::string& line)>;
    UserView(Print print, bool verbose) : print_(std::move(print)), verbose_(verbose) {}

    // A source of the app's own notices (a panel change): asked before each
    // line and at each poll(), so a notice comes before the lines it causes.
    using Watch = std::function<std::optional<std::string>()>;
    void watch(Watch w) { watch_ = std::move(w); }

    void write(const engine::LogEntry& entry) override;
    // Asks the watch at `seconds` (the world's real time).
    void poll(double seconds);
    // A line of the app's own at `seconds` (the end of the video).
    void notice(double seconds, const std::string& text);

    // The readable text of an entry, or nothing when the view leaves it out.
    std::optional<std::string> describe(const engine::LogEntry& entry);

private:
    // Lines whose reading depends on what the run has shown before them:
    // a label found once until it is lost, the show's start and resumption.
    // True when `text` is one of them; `shown` is then what a person sees
    // (nothing when the line says nothing new).
    bool readInContext(std::string_view text, std::optional<std::string>& shown);

    Print print_;
    bool verbose_;
    Watch watch_;
    bool noSensor_ = false;  // the missing light sensor was explained once
    // Labels reported found since their last lost report: a label found as
    // detected and then as tracked is one line for a person.
    std::set<std::string, std::less<>> found_;
    bool showOn_ = false;  // a show started and not paused, ended or left
};

}  // namespace app::live
