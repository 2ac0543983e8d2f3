#include "ui/ControllerUI.h"

#include <stdexcept>

#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/Controller.h"
#include "experience/ManagerEtiquetas.h"
#include "ui/ControllerInstruccions.h"
#include "ui/Language.h"

namespace quelvaro {

void ControllerUI::describe(engine::TypeBuilder<ControllerUI>& t) {
    t.field("panels", &ControllerUI::panels)
        .field("currentPanel", &ControllerUI::currentPanel)
        .field("isSpanish", &ControllerUI::isSpanish)
        .field("CI", &ControllerUI::CI)
        .field("ME", &ControllerUI::ME)
        .field("C", &ControllerUI::C)
        .field("resetButtom", &ControllerUI::resetButtom)
        .op("ChangePanel", &ControllerUI::ChangePanel)
        .op("DisableAllPanel", &ControllerUI::DisableAllPanel)
        .op("Home", &ControllerUI::Home)
        // Buttons bind these two with or without their flag.
        .op("GoToSeleccionPanel", [](ControllerUI& ui) { ui.GoToSeleccionPanel(); },
            [](ControllerUI& ui, bool spanish) { ui.GoToSeleccionPanel(spanish); })
        .op("EnableResetButtom", [](ControllerUI& ui) { ui.EnableResetButtom(); },
            [](ControllerUI& ui, bool flag) { ui.EnableResetButtom(flag); })
        .op("LoadLanguage", &ControllerUI::LoadLanguage)
        .op("SelectMorvena", &ControllerUI::SelectMorvena)
        .op("SelectMorvenaName", &ControllerUI::SelectMorvenaName)
        .op("SelectLunaro", &ControllerUI::SelectLunaro)
        .op("SelectTutorial", &ControllerUI::SelectTutorial)
        .op("EndInstructions", &ControllerUI::EndInstructions)
        .op("ResetScene", &ControllerUI::ResetScene)
        .readOnly("screenOrientation", &ControllerUI::screenOrientation);
}

void ControllerUI::awake() {
    SingletonComponent<ControllerUI>::awake();
    if (isDestroyed()) return;
    // The language lives for one run of the app, which begins with its panel
    // navigation; several runs in one process must not inherit a choice.
    Language::isSpanish = false;
}

void ControllerUI::start() { ChangePanel(panelsoptions::home); }

void ControllerUI::ChangePanel(panelsoptions panel) {
    currentPanel = panel;
    DisableAllPanel();
    // A panel value without a node is a set-up error, after every panel was hidden.
    const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(panel));
    if (index >= panels.size())
        throw std::out_of_range("no node for panel " + std::to_string(index) + " in panels (it holds " +
                                std::to_string(panels.size()) + ")");
    panels[index]->setActive(true);
    resetButtom->setActive(false);
    engine::Screen& screen = world().screen();
    switch (panel) {
        case panelsoptions::home:
            screen.orientation = engine::ScreenOrientation::Portrait;
            break;
        case panelsoptions::seleccion:
            screen.orientation = engine::ScreenOrientation::Portrait;
            ME->DisableAllTarget();
            C->DisableSceneMorvena();
            C->DisableSceneLunaro();
            // A restore wait in progress ends at its next test.
            C->waitingToRestoreMarker = false;
            break;
        case panelsoptions::morvena:
            break;
        case panelsoptions::tutorial:
            CI->iniciarInstrucciones();
            break;
        case panelsoptions::app:
            // Code 7 names no orientation; it is requested before auto-rotation
            // as the app always did, and only auto-rotation stays in force.
            screen.orientation = static_cast<engine::ScreenOrientation>(7);
            screen.orientation = engine::ScreenOrientation::AutoRotation;
            break;
    }
}

void ControllerUI::DisableAllPanel() {
    for (const engine::Ref<engine::Node>& panel : panels) panel->setActive(false);
}

void ControllerUI::Home() { ChangePanel(panelsoptions::home); }

void ControllerUI::GoToSeleccionPanel() { ChangePanel(panelsoptions::seleccion); }

void ControllerUI::GoToSeleccionPanel(bool spanish) {
    isSpanish = spanish;
    LoadLanguage();
    ChangePanel(panelsoptions::seleccion);
}

void ControllerUI::LoadLanguage() { Language::LoadLanguage(isSpanish); }

void ControllerUI::SelectMorvena() { ChangePanel(panelsoptions::morvena); }

void ControllerUI::SelectMorvenaName(const std::string& name) {
    ME->EnableMorvena(name);
    ChangePanel(panelsoptions::app);
}

void ControllerUI::SelectLunaro() {
    ME->EnableLunaro();
    ChangePanel(panelsoptions::app);
}

void ControllerUI::SelectTutorial() { ChangePanel(panelsoptions::tutorial); }

void ControllerUI::EndInstructions() { ChangePanel(panelsoptions::app); }

void ControllerUI::EnableResetButtom() {
    if (currentPanel == panelsoptions::app) resetButtom->setActive(true);
}

void ControllerUI::EnableResetButtom(bool show) {
    if (show) {
        EnableResetButtom();
        return;
    }
    resetButtom->setActive(false);
}

void ControllerUI::ResetScene() {
    resetButtom->setActive(false);
    // The controller's restart routine runs on this component: it ends with
    // this node's activity, not the controller's; the controller keeps no
    // handle to it and never stops it.
    if (C->lunaroFinish)
        startRoutineHere(C->rutinaEsperaLunaro(C->cMarcadorActivo), "rutinaEsperaLunaro");
    else if (C->morvenaFinish)
        startRoutineHere(C->rutinaEsperaMorvena(C->cMarcadorActivo), "rutinaEsperaMorvena");
}

int ControllerUI::screenOrientation() const { return static_cast<int>(world().screen().orientation); }

}  // namespace quelvaro
