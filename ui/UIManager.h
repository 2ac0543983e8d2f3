// On-screen message log: shows the texts of the hub's OnObjectMessage event in
// one text label, one per line, and starts afresh after 24 lines.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UiText.h"

namespace quelvaro {

class UIManager : public engine::Component {
public:
    static void describe(engine::TypeBuilder<UIManager>& type);
    static constexpr int kMaxLines = 24;

    engine::Ref<engine::UiText> objectMessageLabel;
    int lineCount = 0;

    void ShowMessage(const std::string& str);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace quelvaro
