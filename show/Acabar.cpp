/*
 * Describes the type with no fields or operations, leaving a bare tag.
 */
#include "show/Acabar.h"

#include "engine/TypeRegistry.h"

namespace quelvaro {

void Acabar::describe(engine::TypeBuilder<Acabar>& t) { (void)t; }

}  // namespace quelvaro
