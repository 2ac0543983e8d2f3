#include "ui/UiTypes.h"

#include "engine/TypeRegistry.h"
#include "ui/ControllerInstruccions.h"
#include "ui/ControllerUI.h"
#include "ui/LanguageComponent.h"
#include "ui/LoadScene.h"
#include "ui/MorvenaControllerComponent.h"
#include "ui/ObjectsMessagesSender.h"
#include "ui/UIManager.h"

void registerUiTypes(engine::TypeRegistry& types) {
    // The experience controller reaches the panel navigation through this.
    quelvaro::PanelNavigation::setInstanceAccess(
        []() -> quelvaro::PanelNavigation* { return quelvaro::ControllerUI::Instance(); });
    types.add<quelvaro::ControllerInstruccions>("ControllerInstruccions");
    types.add<quelvaro::ControllerUI>("ControllerUI");
    types.add<quelvaro::LanguageComponent>("LanguageComponent");
    types.add<quelvaro::LoadScene>("LoadScene");
    types.add<quelvaro::MorvenaControllerComponent>("MorvenaControllerComponent");
    types.add<quelvaro::ObjectsMessagesSender>("ObjectsMessagesSender");
    types.add<quelvaro::UIManager>("UIManager");
}
