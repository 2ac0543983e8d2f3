// One performer button of the Morvena panel: shows its node's name and, when
// clicked, selects that performer through the panel navigation. The node is
// named after the performer, as the label names spell it.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"

namespace quelvaro {

class MorvenaControllerComponent : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MorvenaControllerComponent>& type);
    engine::Ref<engine::UiText> textComponent;
    engine::Ref<engine::UiButton> buttonComponent;

    void start() override;
    void onDestroy() override;

private:
    void OnButtonClick();
};

}  // namespace quelvaro
