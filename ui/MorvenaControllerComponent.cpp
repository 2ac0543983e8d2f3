/*
 * Uses the node's name both as the button's visible text and as the value handed to
 * SelectMorvenaName.
 */
#include "ui/MorvenaControllerComponent.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "ui/ControllerUI.h"

namespace quelvaro {

void MorvenaControllerComponent::describe(engine::TypeBuilder<MorvenaControllerComponent>& t) {
    t.field("textComponent", &MorvenaControllerComponent::textComponent)
        .field("buttonComponent", &MorvenaControllerComponent::buttonComponent);
}

// Both references are looked up afresh, replacing values set in the scene; the text may sit on a
// child, but the button must be on this node.
void MorvenaControllerComponent::start() {
    textComponent = node().getComponentInChildren<engine::UiText>();
    buttonComponent = node().getComponent<engine::UiButton>();
    textComponent->text = node().name();
    buttonComponent->onClick.subscribe(this, &MorvenaControllerComponent::OnButtonClick);
}

// The button may already be gone, or start may never have run, hence the test.
void MorvenaControllerComponent::onDestroy() {
    if (engine::UiButton* button = buttonComponent.get())
        button->onClick.unsubscribe(this, &MorvenaControllerComponent::OnButtonClick);
}

// The name is read at the click, so a renamed button selects its new name.
void MorvenaControllerComponent::OnButtonClick() { ControllerUI::Instance()->SelectMorvenaName(node().name()); }

}  // namespace quelvaro
