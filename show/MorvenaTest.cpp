/*
 * Gives the type registry a description without any fields or operations.
 */
#include "show/MorvenaTest.h"

#include "engine/TypeRegistry.h"

namespace quelvaro {

void MorvenaTest::describe(engine::TypeBuilder<MorvenaTest>& t) { (void)t; }

}  // namespace quelvaro
