/*
 * Describes three reference fields under their member names. The class header only
 * forward-declares the types they point to; their headers are included here.
 */
#include "devtools/pruebasDorvan.h"

#include "engine/TypeRegistry.h"
#include "experience/Controller.h"
#include "experience/LabelTargetHandlerWithController.h"

namespace quelvaro {

void pruebasDorvan::describe(engine::TypeBuilder<pruebasDorvan>& t) {
    t.field("controller", &pruebasDorvan::controller)
        .field("father1", &pruebasDorvan::father1)
        .field("father2", &pruebasDorvan::father2);
}

}  // namespace quelvaro
