// Keeps a text label showing one entry of the text table in the language in
// force: the label on its own node, or the one the scene sets in textComponent. Subscribes on its first frame, so a label on a panel
// not shown yet picks up the language when it is first shown.
#pragma once

#include "engine/Object.h"
#include "engine/ui/UiText.h"
#include "ui/texts.h"

namespace quelvaro {

class LanguageComponent : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LanguageComponent>& type);
    texts currentText = texts::bienvenida;
    engine::Ref<engine::UiText> textComponent;

    void Language_changeLanguage(bool b);

    void start() override;
    void onDestroy() override;

private:
    bool subscribed_ = false;
};

}  // namespace quelvaro
