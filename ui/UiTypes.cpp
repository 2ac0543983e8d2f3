/*
 * Registers the UI components with the type registry, each under its class name, and connects
 * PanelNavigation to the ControllerUI instance.
 */
#include "ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "ui/ControllerInstruccions.h"
#include "ui/ControllerUI.h"
#include "ui/LanguageComponent.h"
#include "ui/LoadScene.h"
#include "ui/MorvenaControllerComponent.h"
#include "ui/ObjectsMessagesSender.h"
#include "ui/UIManager.h"

namespace quelvaro {

// The function given to PanelNavigation asks for the instance at each call instead of keeping a
// pointer, so registration can come before a ControllerUI exists.
void registerUiTypes(engine::TypeRegistry& types) {
    // The experience controller reaches the panel navigation through this.
    PanelNavigation::setInstanceAccess([]() -> PanelNavigation* { return ControllerUI::Instance(); });
    types.add<ControllerInstruccions>("ControllerInstruccions");
    types.add<ControllerUI>("ControllerUI");
    types.add<LanguageComponent>("LanguageComponent");
    types.add<LoadScene>("LoadScene");
    types.add<MorvenaControllerComponent>("MorvenaControllerComponent");
    types.add<ObjectsMessagesSender>("ObjectsMessagesSender");
    types.add<UIManager>("UIManager");
}

}  // namespace quelvaro
