#include "show/Acabar.h"

#include "engine/TypeRegistry.h"

namespace quelvaro {

QUELVARO_COMPONENT(Acabar, t) { (void)t; }

}  // namespace quelvaro
