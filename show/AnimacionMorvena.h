// Developer controls for the Morvena intro: two buttons and the keys A and S
// turn into start and end requests, kept in a class-wide flag and the log.
#pragma once

#include <vector>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/UiButton.h"

namespace quelvaro {

class Figuras_Motions;

class AnimacionMorvena : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AnimacionMorvena>& type);
    engine::Ref<engine::Node> GlobalQuillet;
    engine::Ref<engine::Animation> morvena;
    static inline bool acabado2 = true;
    engine::Ref<Figuras_Motions> FM;
    std::vector<engine::Ref<engine::Animation>> animacionesMorvena;
    engine::Ref<engine::UiButton> btnA;
    engine::Ref<engine::UiButton> btnS;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void AnimarMorvena();
    void AcabarMorvena();
    void PauseMorvena() {}
    void RestartMorvena() {}
    // The intro routine, on `morvena`; nothing in the app starts it.
    engine::Routine AnimationRunning();

    bool getAcabado2() const { return acabado2; }
    void setAcabado2(bool on) { acabado2 = on; }
};

}  // namespace quelvaro
