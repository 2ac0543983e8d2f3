/*
 * Registers the two label components with the engine's type registry, each under its own class
 * name.
 */
#include "platform/PlatformTypes.h"

#include "engine/TypeRegistry.h"
#include "platform/tracking/LabelMask.h"
#include "platform/tracking/LabelTarget.h"

void registerPlatformTypes(engine::TypeRegistry& types) {
    types.add<tracking::LabelMask>("LabelMask");
    types.add<tracking::LabelTarget>("LabelTarget");
}
