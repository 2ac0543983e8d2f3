// The five full-screen panels of the interface; each value indexes
// ControllerUI::panels.
#pragma once

#include <cstdint>

namespace quelvaro {

enum class panelsoptions : std::int32_t {
    home = 0,
    seleccion = 1,
    morvena = 2,
    tutorial = 3,
    app = 4,
};

}  // namespace quelvaro
