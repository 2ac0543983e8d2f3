// Values to and from JSON, for the code that reads or writes JSON text: the
// scene reader, the runner's set and get, the log and query writers. Only
// their .cpp files include this; the engine's other headers carry
// engine::Value alone.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Value.h"

namespace engine {

// The same numbers, texts and structure; an integer stays an integer and a
// real a real, objects keep their names sorted.
Value fromJson(const nlohmann::json& json);
nlohmann::json toJson(const Value& value);
// For lines whose own keys keep the order they were added (engine/JsonLine.h).
nlohmann::ordered_json toOrderedJson(const Value& value);

// Short text of a JSON value for error messages, as describe(Value) gives it.
std::string describe(const nlohmann::json& json);

}  // namespace engine
