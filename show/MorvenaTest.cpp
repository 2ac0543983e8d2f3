#include "show/MorvenaTest.h"

#include "engine/TypeRegistry.h"

namespace quelvaro {

QUELVARO_COMPONENT(MorvenaTest, t) { (void)t; }

}  // namespace quelvaro
