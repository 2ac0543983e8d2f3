// Panel navigation: decides which full-screen panel is shown and, with it,
// the screen orientation and which label targets may report. Buttons call
// its operations; the experience controller, the tutorial carousel and the
// performer buttons reach it through ControllerUI::Instance(). Kept alive
// across scene loads.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Object.h"
#include "experience/PanelNavigation.h"
#include "experience/SingletonComponent.h"
#include "ui/panelsoptions.h"

namespace quelvaro {

class ControllerInstruccions;
class ManagerEtiquetas;
class Controller;

class ControllerUI : public SingletonComponent<ControllerUI>, public PanelNavigation {
public:
    static void describe(engine::TypeBuilder<ControllerUI>& type);
    // Scene-editor fields, in declaration order.
    std::vector<engine::Ref<engine::Node>> panels;  // element i is the panel of panelsoptions value i
    panelsoptions currentPanel = panelsoptions::home;
    bool isSpanish = false;
    engine::Ref<ControllerInstruccions> CI;
    engine::Ref<ManagerEtiquetas> ME;
    engine::Ref<Controller> C;
    engine::Ref<engine::Node> resetButtom;

    using SingletonComponent<ControllerUI>::Instance;
    bool DestroyOnLoad() const override { return false; }

    void ChangePanel(panelsoptions panel);
    void DisableAllPanel();
    void Home();
    void GoToSeleccionPanel();
    void GoToSeleccionPanel(bool spanish);
    void LoadLanguage();
    void SelectMorvena();
    void SelectMorvenaName(const std::string& name);
    void SelectLunaro();
    void SelectTutorial();
    void EndInstructions();
    // Shows the reset button while the AR panel is current; nothing otherwise.
    void EnableResetButtom() override;
    // Same as EnableResetButtom() when `show` is true; false hides the button.
    void EnableResetButtom(bool show);
    void ResetScene();

    // The screen orientation requested last, as its raw code; for the runner's `get`.
    int screenOrientation() const;

    // Registers the single instance; a new instance also starts the run's
    // language afresh in English.
    void awake() override;
    void start() override;
};

}  // namespace quelvaro
