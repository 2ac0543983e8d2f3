// The tutorial carousel: pages side by side in one strip (screen1) that the
// user drags sideways; at release it snaps one page forward, back, or to
// where the drag began, in equal steps, one per physics step, and colours the
// page dots. Also the tutorial's exits: the selection panel, two web links,
// and a start-once entry kept in the stored setting "primeravez".
// The panel navigation restarts it each time the tutorial panel is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/UiButton.h"

namespace engine {
class Node;
class UiRect;
}  // namespace engine

namespace quelvaro {

class ControllerInstruccions : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ControllerInstruccions>& type);
    static constexpr const char* kStartedOnceKey = "primeravez";
    // A move of more than this share of the screen width between two frames is a flick.
    static constexpr float kFlickWidths = 0.05f;
    // Parent widths the strip moves per physics step while snapping.
    static constexpr float kSnapStep = 0.04f;

    // Fields, in declaration order.
    engine::Ref<engine::UiButton> btnOpenUrl;
    engine::Ref<engine::UiButton> btnOpenUrl2;
    std::string urlAddress;
    engine::Ref<engine::Node> screen1;
    float mousePositionAux = 0;
    float mousePositionAux2 = 0;
    bool fixPos = false;
    float currentPosPanel = 0;
    bool fastTouch = false;
    float finalPos = 0;
    std::int32_t iter = 0;
    std::int32_t numTotalIter = 0;
    float percentFix = 0;
    std::int32_t numPaneles = 3;
    bool fastTouchRight = false;
    std::vector<engine::Ref<engine::Node>> bolas;
    engine::Color marron{0, 0, 0, 0};
    engine::Color azul{0, 0, 0, 0};
    std::string url;

    void iniciarInstrucciones();
    void reset();
    void siguientePanel();
    void acabarInstrucciones();
    void arrancarUnaSolaVez();
    void OpenUrlWeb();
    void DownloadTracker();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;

private:
    engine::UiRect& strip() const;
    float stripPosition() const;
    void placeStrip(float position);
    void dragStep(float x);
    void startSnap();
    void snapStep();
    void recolourDots();
    void openAddress(const std::string& address);
};

}  // namespace quelvaro
