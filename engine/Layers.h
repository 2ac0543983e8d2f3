// Render layers by name. The AR camera draws every layer but "Invisible".
#pragma once

#include <string_view>

namespace engine {

struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kUi = 5;
    static constexpr int kInvisible = 8;
    // -1 for an unknown name.
    static int nameToLayer(std::string_view name);
    static std::string_view layerToName(int layer);  // "" for an unnamed layer
};

}  // namespace engine
