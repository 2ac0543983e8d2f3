#include "ui/UIManager.h"

#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

void UIManager::describe(engine::TypeBuilder<UIManager>& t) {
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

void UIManager::onEnable() {
    // Checked on each call: a world torn down without exit hooks must not
    // leave a dangling listener in the hub.
    engine::Ref<UIManager> self(this);
    QuelvaroEvents::OnObjectMessage.subscribe(OneStringParamDelegate::make(
        this, engine::memberKey(&UIManager::ShowMessage), [self](const std::string& str) {
            if (UIManager* live = self.get()) live->ShowMessage(str);
        }));
}

void UIManager::onDisable() { QuelvaroEvents::OnObjectMessage.unsubscribe(this, &UIManager::ShowMessage); }

}  // namespace quelvaro
