// The Lunaro show's character switch and end: animation events show the
// celebration version of the character (its renderers on, the playing
// version's off) and back, and `AcabarLunaro` reports the end of the show.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Renderer.h"

namespace quelvaro {

class AnimationsEvents : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AnimationsEvents>& type);
    engine::Ref<engine::Node> celebrationCharacter;
    engine::Ref<engine::Node> playingCharacter;

    void awake() override;
    void HideCelebrationCharacter();
    void ShowCelebrationCharacter();
    void HideDuplicatedCharacter() {}
    void LaunchEvent() {}
    void AcabarLunaro();

private:
    using Renderers = std::vector<engine::Ref<engine::Renderer>>;
    static std::optional<Renderers> renderersUnder(const engine::Ref<engine::Node>& character);
    static void enableAll(const std::optional<Renderers>& renderers, bool on);
    // Empty (no list at all) when the character was not set in the scene.
    std::optional<Renderers> tCelebrationChildren;
    std::optional<Renderers> tPlayingChildren;
};

}  // namespace quelvaro
