// Keys of the two-language text table; each value indexes both columns of
// Language.
#pragma once

#include <cstdint>

namespace quelvaro {

enum class texts : std::int32_t {
    bienvenida = 0,
    comofunciona = 1,
    escanearetiqueta = 2,
    rotardispositivo = 3,
    selecioneartista = 4,
    tutorial_01 = 5,
    tutorial_01b = 6,
    tutorial_02 = 7,
    tutorial_03 = 8,
    siguiente = 9,
    comenzar = 10,
    saveimage = 11,
};

}  // namespace quelvaro
