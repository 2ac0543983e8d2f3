/*
 * Looks layers up in one small table, scanned in either direction, with names compared exactly,
 * case included.
 */
#include "engine/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {
// Numbers 3, 6 and 7 have no entry, so layerToName(3) gives an empty view.
constexpr std::array<std::pair<int, std::string_view>, 6> kNames{{
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}, {8, "Invisible"},
}};
}

int Layers::nameToLayer(std::string_view name) {
    for (auto& [layer, n] : kNames)
        if (n == name) return layer;
    return -1;
}

std::string_view Layers::layerToName(int layer) {
    for (auto& [l, n] : kNames)
        if (l == layer) return n;
    return {};
}

}  // namespace engine
