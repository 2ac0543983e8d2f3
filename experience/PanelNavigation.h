// The panel navigation as the experience controller asks it: to show its
// reset button when a show ends. The panel navigation itself (ControllerUI)
// sits in the ui layer above; that layer hands over, when it registers its
// types, the way to its single instance, which makes the instance (on a node
// "Singleton_ControllerUI") when there is none.
#pragma once

namespace quelvaro {

class PanelNavigation {
public:
    // Shows the reset button while the AR panel is current; nothing otherwise.
    virtual void EnableResetButtom() = 0;

    // The single instance, made on demand; nullptr while no layer above has
    // handed over its access (the experience layer run on its own).
    static PanelNavigation* Instance();
    static void setInstanceAccess(PanelNavigation* (*access)());

protected:
    PanelNavigation() = default;
    ~PanelNavigation() = default;
};

}  // namespace quelvaro
