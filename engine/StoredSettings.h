// The engine's stored settings: a small key-value store of integers, floats
// and texts that survives restarts, kept as one JSON file. The world opens it
// at <data-dir>/persistent/settings.json; components read and write keys.
//
// Loaded once at construction, after removing temporary files that writes
// killed half-way left beside it. A missing file means defaults. A file that is
// not JSON or has the wrong shape gives defaults, reports one error line, and
// stays untouched until a value is stored. Every change rewrites the file
// atomically through the host's file store (engine/host/FileStore.h); if that fails
// the value is kept in memory and one error line names the path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class StoredSettings {
public:
    using ErrorReporter = std::function<void(const std::string& text)>;

    StoredSettings(std::string path, ErrorReporter reportError);

    // A key holds one value of one type; asking for another type gives the default.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    const std::string& path() const { return path_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void load();
    void removeLeftoverTemporaries() const;
    void store(std::string_view key, Value value);
    void save();
    void report(const std::string& text) const;

    std::string path_;
    ErrorReporter reportError_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
