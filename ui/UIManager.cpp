#include "ui/UIManager.h"

#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

QUELVARO_COMPONENT(UIManager, t) {
    t.field("objectMessageLabel", &UIManager::objectMessageLabel)
        .field("lineCount", &UIManager::lineCount)
        .op("ShowMessage", &UIManager::ShowMessage);
}

void UIManager::ShowMessage(const std::string& str) {
    engine::UiText& label = *objectMessageLabel;
    if (lineCount == kMaxLines) {
        lineCount = 0;
        label.text.clear();
    }
    label.text += str;
    label.text += '\n';
    ++lineCount;
}

void UIManager::onEnable() { QuelvaroEvents::OnObjectMessage.subscribe(this, &UIManager::ShowMessage); }

void UIManager::onDisable() { QuelvaroEvents::OnObjectMessage.unsubscribe(this, &UIManager::ShowMessage); }
