/*
 * Fills the registry it is given with one add call per component type, each passing the type as
 * template argument and its class name as a string. The includes bring in the types named here.
 */
#include "show/ShowTypes.h"

#include "engine/TypeRegistry.h"
#include "show/Acabar.h"
#include "show/AnimacionMorvena.h"
#include "show/AnimationEventSound.h"
#include "show/AnimationEvents.h"
#include "show/AnimationsEvents.h"
#include "show/AutoCarController.h"
#include "show/Figuras_Motions.h"
#include "show/Letras_Motions.h"
#include "show/LightMove.h"
#include "show/MorvenaTest.h"
#include "show/OnEnableActivateChildren.h"
#include "show/ReferenciaKolmit.h"
#include "show/RndAnimationInit.h"
#include "show/SceneHandler.h"
#include "show/SceneHandlerMorvena.h"

namespace quelvaro {

// The compiler does not compare the template argument with the string, so renaming a class means
// changing both here by hand, along with its include.
void registerShowTypes(engine::TypeRegistry& types) {
    types.add<Acabar>("Acabar");
    types.add<AnimacionMorvena>("AnimacionMorvena");
    types.add<AnimationEventSound>("AnimationEventSound");
    types.add<AnimationEvents>("AnimationEvents");
    types.add<AnimationsEvents>("AnimationsEvents");
    types.add<AutoCarController>("AutoCarController");
    types.add<Figuras_Motions>("Figuras_Motions");
    types.add<Letras_Motions>("Letras_Motions");
    types.add<LightMove>("LightMove");
    types.add<MorvenaTest>("MorvenaTest");
    types.add<OnEnableActivateChildren>("OnEnableActivateChildren");
    types.add<ReferenciaKolmit>("ReferenciaKolmit");
    types.add<RndAnimationInit>("RndAnimationInit");
    types.add<SceneHandler>("SceneHandler");
    types.add<SceneHandlerMorvena>("SceneHandlerMorvena");
}

}  // namespace quelvaro
