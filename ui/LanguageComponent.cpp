#include "ui/LanguageComponent.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "ui/Language.h"

namespace quelvaro {

void LanguageComponent::describe(engine::TypeBuilder<LanguageComponent>& t) {
    t.field("currentText", &LanguageComponent::currentText)
        .field("textComponent", &LanguageComponent::textComponent)
        .op("Language_changeLanguage", &LanguageComponent::Language_changeLanguage);
}

void LanguageComponent::Language_changeLanguage(bool) {
    textComponent->text = Language::GetText(currentText);
}

void LanguageComponent::start() {
    // The label on this node, unless the scene points at another node's label
    // (a text owned by another part of the scene, such as the landscape warning).
    if (!textComponent) textComponent = node().getComponent<engine::UiText>();
    // The handler checks that the label still exists: a world torn down
    // without exit hooks must not leave a dangling listener in the shared event.
    engine::Ref<LanguageComponent> self(this);
    Language::changeLanguage.subscribe(engine::Event<bool>::make(
        this, engine::memberKey(&LanguageComponent::Language_changeLanguage), [self](bool b) {
            if (LanguageComponent* live = self.get()) live->Language_changeLanguage(b);
        }));
    subscribed_ = true;
    Language_changeLanguage(true);
}

void LanguageComponent::onDestroy() {
    if (subscribed_) Language::changeLanguage.unsubscribe(this, &LanguageComponent::Language_changeLanguage);
    subscribed_ = false;
}

}  // namespace quelvaro
