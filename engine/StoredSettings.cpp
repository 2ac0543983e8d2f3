/*
 * Holds typed settings in a map in memory and mirrors them to a JSON file. Construction reads the
 * file into a separate map that replaces the live one only once every entry has passed its checks,
 * so a bad file never leaves half its values behind. Getters look only at memory. Setters and
 * deletion change memory first and then write the whole map out again, so a failed write loses
 * nothing for the running process, and the next change tries to write everything once more.
 */
#include "engine/StoredSettings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/CheckedFile.h"
#include "engine/JsonInput.h"
#include "engine/host/EngineHost.h"

namespace engine {

namespace {

// File layout: {"int": {key: n}, "float": {key: x}, "string": {key: "text"}}.
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";
// Temporary files are "settings.json.tmp-XXXXXX" (the file store's names).
using host::kTemporaryRandomChars;
using host::kTemporarySuffix;

}  // namespace

// Loading comes after both members are set, as it uses the path and may call the reporter before
// the constructor returns.
StoredSettings::StoredSettings(std::string path, ErrorReporter reportError)
    : path_(std::move(path)), reportError_(std::move(reportError)) {
    load();
}

void StoredSettings::report(const std::string& text) const {
    // Calling an empty std::function would throw, so without a reporter the message is dropped.
    if (reportError_) reportError_(text);
}

// A write killed between creating its temporary file and renaming it leaves
// the temporary behind; nothing else writes these names, so they can go,
// unless another live process is writing it this moment.
void StoredSettings::removeLeftoverTemporaries() const {
    const std::filesystem::path target(path_);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = target.filename().string() + kTemporarySuffix;
    std::error_code ec;
    // If the folder cannot be opened, `ec` is set and the loop below does not run.
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Both the exact length and the prefix must match. For "settings.json" the prefix
        // "settings.json.tmp-" has 18 characters, so with six random ones only names of 24
        // characters qualify.
        if (name.size() == prefix.size() + kTemporaryRandomChars && name.rfind(prefix, 0) == 0 &&
            host::current().files->isAbandonedTemporary(it->path().string())) {
            // A separate error code, so that one file that cannot be removed does not end the
            // loop.
            std::error_code removed;
            std::filesystem::remove(it->path(), removed);
        }
    }
}

void StoredSettings::load() {
    // Done before the existence check, since a first write that was killed can leave a temporary
    // with no settings file beside it.
    removeLeftoverTemporaries();
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;  // first run: defaults
    // The app writes a few kilobytes; a pipe, a device or anything larger is refused.
    std::string text;
    if (std::string why = readCheckedFile(path_, kMegabyte, text); !why.empty()) {
        report("stored settings: cannot read " + path_ + ": it " + why + "; using defaults");
        return;
    }

    JsonInput parsed = parseJsonInput(text);
    if (!parsed.ok()) {
        report("stored settings: " + path_ + " is not valid JSON (line " + std::to_string(parsed.line) + ", column " +
               std::to_string(parsed.column) + ": " + parsed.error + "); using defaults");
        return;
    }
    const nlohmann::json& document = parsed.value;

    auto wrongShape = [this](const std::string& what) {
        report("stored settings: " + path_ + " has the wrong shape (" + what + "); using defaults");
    };
    if (!document.is_object()) return wrongShape("top level is not an object");

    // Keys of all sections share this one map. A key present in two sections keeps the value read
    // last; the JSON object iterates in sorted order, so "string" wins over "int".
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [section, entries] : document.items()) {
        if (section != kIntSection && section != kFloatSection && section != kStringSection) {
            return wrongShape("unknown section \"" + section + "\"");
        }
        if (!entries.is_object()) return wrongShape("section \"" + section + "\" is not an object");
        for (const auto& [key, value] : entries.items()) {
            if (section == kIntSection) {
                // An unsigned value above the signed range would read back as a negative one.
                const bool fits = value.is_number_unsigned()
                                      ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                      : value.is_number_integer() && std::in_range<std::int32_t>(value.get<std::int64_t>());
                // 2147483647 passes and 2147483648 does not; 3.0 is refused too, because it parses
                // as a floating-point number. One bad entry rejects the whole file.
                if (!fits) {
                    return wrongShape("\"" + key + "\" is not a 32-bit integer");
                }
                loaded[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
            } else if (section == kFloatSection) {
                // Whole numbers are accepted here, so 1 loads as 1.0f. The range is checked as a
                // double before narrowing: 1e39 is beyond the largest float and is refused.
                if (!value.is_number() ||
                    std::abs(value.get<double>()) > static_cast<double>(std::numeric_limits<float>::max())) {
                    return wrongShape("\"" + key + "\" is not a 32-bit float");
                }
                loaded[key] = value.get<float>();
            } else {
                if (!value.is_string()) return wrongShape("\"" + key + "\" is not a text");
                loaded[key] = value.get<std::string>();
            }
        }
    }
    values_ = std::move(loaded);
}

// get_if gives null when the key holds another type, so a key stored as the float 2.0 returns the
// default here and is not converted.
std::int32_t StoredSettings::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float StoredSettings::getFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

// Returns a copy, so the text stays valid after the key is changed or deleted.
std::string StoredSettings::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void StoredSettings::setInt(std::string_view key, std::int32_t value) { store(key, value); }

void StoredSettings::setFloat(std::string_view key, float value) { store(key, value); }

// The view is copied into a string because the variant owns its text and has no implicit
// conversion from a view.
void StoredSettings::setString(std::string_view key, std::string_view value) { store(key, std::string(value)); }

// True whatever type the key holds, so a getter of another type can still return its default.
bool StoredSettings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// An absent key returns early and causes no write.
void StoredSettings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

// Replaces the value together with its type: setInt and then setFloat on one key leaves only the
// float. The file is written even when the value is unchanged.
void StoredSettings::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    save();
}

void StoredSettings::save() {
    // Built afresh from the map each time, so deleted keys and values of a former type drop out of
    // the file. All three sections are written, even when empty.
    nlohmann::json document = {{kIntSection, nlohmann::json::object()},
                               {kFloatSection, nlohmann::json::object()},
                               {kStringSection, nlohmann::json::object()}};
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            document[kIntSection][key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            // The float is widened to a double: 0.1f is written as 0.10000000149011612 and loads
            // as the same float.
            document[kFloatSection][key] = *f;
        } else {
            document[kStringSection][key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a key or text is written as U+FFFD rather than failing.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const std::filesystem::path target(path_);
    // A bare file name has an empty parent path, so the current folder stands in for it, as in
    // removeLeftoverTemporaries().
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        report("stored settings: cannot create folder " + folder.string() + " for " + path_ + ": " + ec.message() +
               "; the value is kept in memory only");
        return;
    }

    host::FileStore& files = *host::current().files;
    if (std::string failure = files.replace(path_, text); !failure.empty()) {
        report("stored settings: cannot write " + path_ + ": " + failure + "; the value is kept in memory only");
        return;
    }
    // Reached only when the replacement reported no failure.
    files.persist();
}

}  // namespace engine
