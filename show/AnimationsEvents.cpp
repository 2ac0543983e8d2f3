/*
 * The renderers of both characters are collected once in awake, which then starts with the
 * celebration version hidden. Later switches flip the renderers in those lists without another
 * search, and the nodes themselves stay active. The celebration list decides whether a switch
 * happens at all. The end of the show takes another path, straight to QuelvaroEvents.
 */
#include "show/AnimationsEvents.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

// No character gives nullopt, while a character without renderers gives an empty list, which still
// counts as present in the switch methods. Renderers added later are not in the list.
std::optional<AnimationsEvents::Renderers> AnimationsEvents::renderersUnder(const engine::Ref<engine::Node>& character) {
    if (!character) return std::nullopt;
    Renderers out;
    for (engine::Renderer* r : character->getComponentsInChildren<engine::Renderer>(true)) out.push_back(r);
    return out;
}

void AnimationsEvents::enableAll(const std::optional<Renderers>& renderers, bool on) {
    if (!renderers) return;
    for (const auto& r : *renderers)
        if (r) r->setEnabled(on);
}

void AnimationsEvents::awake() {
    tCelebrationChildren = renderersUnder(celebrationCharacter);
    tPlayingChildren = renderersUnder(playingCharacter);
    HideCelebrationCharacter();
}

void AnimationsEvents::HideCelebrationCharacter() {
    if (!tCelebrationChildren) return;
    enableAll(tCelebrationChildren, false);
    enableAll(tPlayingChildren, true);
}

void AnimationsEvents::ShowCelebrationCharacter() {
    // Without a celebration version the playing one must stay visible, or nothing would be left on
    // stage.
    if (!tCelebrationChildren) return;
    enableAll(tCelebrationChildren, true);
    enableAll(tPlayingChildren, false);
}

void AnimationsEvents::AcabarLunaro() { QuelvaroEvents::CallSceneAnimationEnds(); }

void AnimationsEvents::describe(engine::TypeBuilder<AnimationsEvents>& t) {
    t.field("celebrationCharacter", &AnimationsEvents::celebrationCharacter)
        .field("playingCharacter", &AnimationsEvents::playingCharacter)
        .op("HideCelebrationCharacter", &AnimationsEvents::HideCelebrationCharacter)
        .op("ShowCelebrationCharacter", &AnimationsEvents::ShowCelebrationCharacter)
        .op("HideDuplicatedCharacter", &AnimationsEvents::HideDuplicatedCharacter)
        .op("LaunchEvent", &AnimationsEvents::LaunchEvent)
        .op("AcabarLunaro", &AnimationsEvents::AcabarLunaro);
}

}  // namespace quelvaro
