/*
 * Turns the log's system lines into the short stamped lines a person reads, and drops the rest
 * unless verbose. write() passes each entry to describe(), which tries levels and photo lines
 * first, then readInContext(), whose answer depends on earlier lines, then the fixed table, then
 * the bare tutorial positions. found_, showOn_ and noSensor_ carry that context from entry to
 * entry, so entries must come once each and in log order.
 */
#include "app/live/UserView.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/DeviceNotices.h"
#include "platform/lightsensor/LightSensorPlugin.h"

namespace app::live {
namespace {

// A system line that starts with `system` reads as `readable`, followed by
// the rest of the line when `withRest`.
struct Reading {
    std::string_view system;
    std::string_view readable;
    bool withRest;
};
// Matched by prefix, and the first hit wins; readInContext() sees a line before this table does.
constexpr Reading kReadings[] = {
    {"Registrar: ", "label registered: ", true},
    {"Desregistrar: ", "label deregistered: ", true},
    {"Iniciamos rutina porque es vertical", "label in view: turn the phone to landscape to start the show", false},
    {"ESPERANDO A RECUPERAR ETIQUETA.", "the show pauses until the label is back (10 s at most)", false},
    {"Fin animacion: ", "the show has ended: ", true},
    {"Permission state: ", "no photo: the storage permission is ", true},
};

constexpr std::string_view kFound = "MARCADOR ENCONTRADO: ";
constexpr std::string_view kLost = "MARCADOR PERDIDO: ";
constexpr std::string_view kDeregistered = "Desregistrar: ";
// The controller starts a show from the orientation wait ("Iniciamos la
// app") or at once in landscape, naming the time scale it found: the pause's
// 0.0001 when a paused show comes back.
constexpr std::string_view kStartAfterTurn = "Iniciamos la app";
constexpr std::string_view kStartInLandscape = "Iniciamos app porque es horizontal o pausa: ";
constexpr std::string_view kPausedTimeScale = "0.0001";
constexpr std::string_view kPauses = "ESPERANDO A RECUPERAR ETIQUETA.";
constexpr std::string_view kEnded = "Fin animacion: ";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The carousel logs its position bare ("0", "-1"): page 1 is at 0, page 2 at -1.
std::optional<int> tutorialPage(const std::string& text) {
    // At most four characters, all read as one number that is zero or below: "0" is page 1 and
    // "-2" page 3, while "5" and "-" are no page.
    if (text.empty() || text.size() > 4) return std::nullopt;
    char* end = nullptr;
    const long position = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || position > 0) return std::nullopt;
    return static_cast<int>(1 - position);
}

std::string stamped(double seconds, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.1f s  ", seconds);
    std::string line = stamp;
    // Continuation lines line up under the text.
    for (char c : text) {
        line += c;
        // The stamp's width: 7 for the number and 4 for " s  ", as in "   12.3 s  ".
        if (c == '\n') line.append(11, ' ');
    }
    return line;
}

}  // namespace

std::optional<std::string> UserView::describe(const engine::LogEntry& entry) {
    const std::string& text = entry.text;
    // The warning must come before the errors it explains; errors logged earlier are still shown.
    if (entry.level == engine::LogLevel::warning && text == kNoLightSensorWarning) noSensor_ = true;
    // Once the missing sensor is explained, the two errors it causes say nothing new.
    const bool sensorConsequence =
        noSensor_ && entry.level == engine::LogLevel::error &&
        (text.find(std::string("ClassNotFoundException: ") + lightsensor::kClassName) != std::string::npos ||
         text.find("the light-sensor plug-in was not created") != std::string::npos);
    // Verbose shows every entry in the system's own words and returns before readInContext(), so
    // found_ and showOn_ are not kept up.
    if (verbose_) {
        if (entry.level == engine::LogLevel::log) return text;
        return std::string(engine::levelName(entry.level)) + ": " + text;
    }
    if (sensorConsequence) return std::nullopt;
    if (entry.level != engine::LogLevel::log) return std::string(engine::levelName(entry.level)) + ": " + text;
    if (startsWith(text, kPhotoSavedPrefix)) return text;
    // True with an empty `shown` means the line was understood but tells nothing new, so it is
    // dropped instead of reaching the table.
    if (std::optional<std::string> shown; readInContext(text, shown)) return shown;
    for (const Reading& r : kReadings)
        if (startsWith(text, r.system))
            return std::string(r.readable) + (r.withRest ? text.substr(r.system.size()) : std::string());
    if (std::optional<int> page = tutorialPage(text)) return "tutorial: page " + std::to_string(*page);
    return std::nullopt;
}

// True when the line is fully dealt with; false lets the table word it, even where the state was
// changed here.
bool UserView::readInContext(std::string_view text, std::optional<std::string>& shown) {
    shown.reset();
    if (startsWith(text, kFound)) {
        const std::string_view label = text.substr(kFound.size());
        // Only the first sighting is told; a label is told again once it has been lost or
        // deregistered.
        if (found_.emplace(label).second) shown = "label found: " + std::string(label);
        return true;
    }
    if (startsWith(text, kLost)) {
        const std::string_view label = text.substr(kLost.size());
        if (auto it = found_.find(label); it != found_.end()) found_.erase(it);
        shown = "label lost: " + std::string(label);
        return true;
    }
    if (text == kStartAfterTurn) {
        showOn_ = true;
        shown = "the show starts";
        return true;
    }
    if (startsWith(text, kStartInLandscape)) {
        // With 0.0001 a paused show resumes. Any other scale is a start, told only if no show is
        // running, so a repeat after "Iniciamos la app" stays silent.
        if (text.substr(kStartInLandscape.size()) == kPausedTimeScale) {
            shown = "the show goes on";
        } else if (!showOn_) {
            shown = "the show starts";
        }
        showOn_ = true;
        return true;
    }
    // The lines below read as the table says; they only end a running show.
    if (text == kPauses || startsWith(text, kEnded)) showOn_ = false;
    if (startsWith(text, kDeregistered)) {
        showOn_ = false;
        if (auto it = found_.find(text.substr(kDeregistered.size())); it != found_.end()) found_.erase(it);
    }
    return false;
}

void UserView::write(const engine::LogEntry& entry) {
    std::optional<std::string> text = describe(entry);
    if (!text) return;
    // Polled first, so a watched text stands above the entry it came with; a dropped entry does
    // not poll.
    poll(entry.real);
    print_(stamped(entry.real, *text));
}

void UserView::poll(double seconds) {
    // The watch is optional, and an empty answer prints nothing.
    if (!watch_) return;
    if (std::optional<std::string> text = watch_()) print_(stamped(seconds, *text));
}

void UserView::notice(double seconds, const std::string& text) { print_(stamped(seconds, text)); }

}  // namespace app::live
