/*
 * Enters fifteen classes of the quelvaro namespace in the type registry it is given, each under a
 * string that spells its class name.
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

// The names are plain literals, not derived from the classes, so renaming a class leaves its
// registered name as it was, and a new class is absent from the registry until it gets a line
// here.
void registerShowTypes(engine::TypeRegistry& types) {
    types.add<quelvaro::Acabar>("Acabar");
    types.add<quelvaro::AnimacionMorvena>("AnimacionMorvena");
    // AnimationEvents and AnimationsEvents below differ by one letter but are two types with a
    // header each; keep both entries.
    types.add<quelvaro::AnimationEventSound>("AnimationEventSound");
    types.add<quelvaro::AnimationEvents>("AnimationEvents");
    types.add<quelvaro::AnimationsEvents>("AnimationsEvents");
    types.add<quelvaro::AutoCarController>("AutoCarController");
    types.add<quelvaro::Figuras_Motions>("Figuras_Motions");
    types.add<quelvaro::Letras_Motions>("Letras_Motions");
    types.add<quelvaro::LightMove>("LightMove");
    types.add<quelvaro::MorvenaTest>("MorvenaTest");
    types.add<quelvaro::OnEnableActivateChildren>("OnEnableActivateChildren");
    types.add<quelvaro::ReferenciaKolmit>("ReferenciaKolmit");
    types.add<quelvaro::RndAnimationInit>("RndAnimationInit");
    types.add<quelvaro::SceneHandler>("SceneHandler");
    types.add<quelvaro::SceneHandlerMorvena>("SceneHandlerMorvena");
}
