#include "ui/LanguageComponent.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "ui/Language.h"

QUELVARO_COMPONENT(LanguageComponent, t) {
    t.field("currentText", &LanguageComponent::currentText)
        .field("textComponent", &LanguageComponent::textComponent)
        .op("Language_changeLanguage", &LanguageComponent::Language_changeLanguage);
}

void LanguageComponent::Language_changeLanguage(bool) {
    textComponent->text = Language::GetText(currentText);
}

void LanguageComponent::start() {
    textComponent = node().getComponent<engine::UiText>();
    Language::changeLanguage.subscribe(this, &LanguageComponent::Language_changeLanguage);
    subscribed_ = true;
    Language_changeLanguage(true);
}

void LanguageComponent::onDestroy() {
    if (subscribed_) Language::changeLanguage.unsubscribe(this, &LanguageComponent::Language_changeLanguage);
    subscribed_ = false;
}
