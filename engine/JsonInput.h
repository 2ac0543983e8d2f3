// JSON text from outside the program (scene files, the scene list, stored
// settings, runner values) parsed without throwing and with a fixed bound on
// nesting. Values are walked recursively later (described in messages,
// copied, compared, written), so a value nested deeper than the bound is
// refused here, before it is built. Used by every reader of such text.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Deep enough for any hand-written scene (they nest 20 levels at most),
// shallow enough for every recursive walk to stay far from the stack's end.
inline constexpr int kJsonMaxDepth = 100;

struct JsonInput {
    nlohmann::json value;  // discarded when the text was refused
    std::string error;     // empty when the text was read
    std::size_t line = 0;  // where the error is, from 1
    std::size_t column = 0;

    bool ok() const { return error.empty(); }
};

// Messages: "JSON syntax error: ...", "a number beyond the range of a
// double: 1e999", "values nested deeper than 100 levels".
JsonInput parseJsonInput(std::string_view text, int maxDepth = kJsonMaxDepth);

// The same checks without building the value, for JSON that another library
// then reads (and walks recursively): glTF files. `value` stays null.
JsonInput checkJsonInput(std::string_view text, int maxDepth = kJsonMaxDepth);

}  // namespace engine
