/*
 * Turns pointer input into sideways movement of the page strip, whose position is the left anchor
 * of screen1: 0 shows the first page, -1 the second, down to 1 - numPaneles. While the pointer is
 * held, update lets dragStep move the strip; at release it sets fixPos and startSnap chooses the
 * target page and the number of steps. From then on fixedUpdate runs snapStep until that count is
 * reached, which clears fixPos. That flag decides who moves the strip, as update ignores the
 * pointer while it is set.
 */
#include "ui/ControllerInstruccions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/NumberFormat.h"
#include "engine/StoredSettings.h"
#include "engine/TypeRegistry.h"
#include "platform/weblink/UrlOpener.h"
#include "engine/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "ui/ControllerUI.h"

namespace quelvaro {

void ControllerInstruccions::describe(engine::TypeBuilder<ControllerInstruccions>& t) {
    using C = ControllerInstruccions;
    t.field("btnOpenUrl", &C::btnOpenUrl)
        .field("btnOpenUrl2", &C::btnOpenUrl2)
        .field("urlAddress", &C::urlAddress)
        .field("screen1", &C::screen1)
        .field("mousePositionAux", &C::mousePositionAux)
        .field("mousePositionAux2", &C::mousePositionAux2)
        .field("fixPos", &C::fixPos)
        .field("currentPosPanel", &C::currentPosPanel)
        .field("fastTouch", &C::fastTouch)
        .field("finalPos", &C::finalPos)
        .field("iter", &C::iter)
        .field("numTotalIter", &C::numTotalIter)
        .field("percentFix", &C::percentFix)
        .field("numPaneles", &C::numPaneles)
        .field("fastTouchRight", &C::fastTouchRight)
        .field("bolas", &C::bolas)
        .field("marron", &C::marron)
        .field("azul", &C::azul)
        .field("url", &C::url)
        .op("iniciarInstrucciones", &C::iniciarInstrucciones)
        .op("reset", &C::reset)
        .op("siguientePanel", &C::siguientePanel)
        .op("acabarInstrucciones", &C::acabarInstrucciones)
        .op("arrancarUnaSolaVez", &C::arrancarUnaSolaVez)
        .op("OpenUrlWeb", &C::OpenUrlWeb)
        .op("DownloadTracker", &C::DownloadTracker);
}

// Also cancels a snap that is under way: clearing fixPos stops fixedUpdate, and iter must be back
// at 0 because startSnap does not reset it. finalPos is set before recolourDots, which reads the
// current page from it.
void ControllerInstruccions::iniciarInstrucciones() {
    fixPos = false;
    finalPos = 0;
    iter = 0;
    currentPosPanel = 0;
    placeStrip(0);
    recolourDots();
}

void ControllerInstruccions::reset() { iniciarInstrucciones(); }

// The click arrives in the UI dispatch stage, before this frame's input step,
// so a release in the same frame snaps one page forward.
void ControllerInstruccions::siguientePanel() {
    // With both flags set, startSnap goes one page forward however little the strip has moved; on
    // the last page its clamp keeps the strip there.
    fastTouchRight = true;
    fastTouch = true;
}

void ControllerInstruccions::acabarInstrucciones() { ControllerUI::Instance()->ChangePanel(panelsoptions::seleccion); }

// The entry is stored before the tutorial begins, so a tutorial left halfway still counts as
// started and the next call goes straight to the selection panel.
void ControllerInstruccions::arrancarUnaSolaVez() {
    engine::StoredSettings& settings = world().settings();
    if (settings.getInt(kStartedOnceKey, 0) != 0) {
        acabarInstrucciones();
        return;
    }
    settings.setInt(kStartedOnceKey, 1);
    iniciarInstrucciones();
}

void ControllerInstruccions::OpenUrlWeb() { openAddress(urlAddress); }

void ControllerInstruccions::DownloadTracker() { openAddress(url); }

// A world without the link service is a set-up error and throws, while an address that fails to
// open is only logged and the tutorial goes on.
void ControllerInstruccions::openAddress(const std::string& address) {
    std::string error;
    const weblink::UrlOpener* opener = world().service<weblink::UrlOpener>();
    if (!opener) throw engine::MissingReference("no web-link service in this world to open " + address);
    if (!opener->open(address, error)) log().error(error);
}

void ControllerInstruccions::onEnable() {
    // Added on every enable and removed on every disable: one open per click.
    if (btnOpenUrl) btnOpenUrl->onClick.subscribe(this, &ControllerInstruccions::OpenUrlWeb);
    if (btnOpenUrl2) btnOpenUrl2->onClick.subscribe(this, &ControllerInstruccions::OpenUrlWeb);
}

void ControllerInstruccions::onDisable() {
    if (btnOpenUrl) btnOpenUrl->onClick.unsubscribe(this, &ControllerInstruccions::OpenUrlWeb);
    if (btnOpenUrl2) btnOpenUrl2->onClick.unsubscribe(this, &ControllerInstruccions::OpenUrlWeb);
}

void ControllerInstruccions::update() {
    if (fixPos) return;
    const engine::Input& input = world().input();
    const float x = input.pointerPosition().x;
    // A press records where the strip and the pointer start and drops an old flick. Both pointer
    // fields take x, so a drag step in this same frame measures no movement.
    if (input.pointerDown()) {
        currentPosPanel = stripPosition();
        mousePositionAux = x;
        mousePositionAux2 = x;
        fastTouch = false;
    }
    if (input.pointerHeld()) dragStep(x);
    if (input.pointerUp()) {
        fixPos = true;
        startSnap();
    }
}

// Snapping by physics step makes its speed independent of the frame rate: a whole page at 0.04 per
// step takes about 25 steps.
void ControllerInstruccions::fixedUpdate() {
    if (fixPos) snapStep();
}

void ControllerInstruccions::dragStep(float x) {
    const float width = static_cast<float>(world().screen().width);
    // d is measured from the press and places the strip; sincePrevious is measured from the last
    // recorded pointer position and detects flicks. Their signs are opposite: moving left makes d
    // negative and sincePrevious positive, which means forward.
    const float d = (x - mousePositionAux) / width;
    const float sincePrevious = (mousePositionAux2 - x) / width;
    if (sincePrevious > kFlickWidths) {
        fastTouchRight = true;
        fastTouch = true;
    }
    if (sincePrevious < -kFlickWidths) {
        fastTouchRight = false;
        fastTouch = true;
    }
    const float lastPage = static_cast<float>(1 - numPaneles);
    // On the last page a leftward drag has nowhere to go: the strip stays and a forward flick is
    // dropped. The exact comparison works because a finished snap places the strip on finalPos
    // itself, not on a sum of steps.
    if (d <= 0 && currentPosPanel == lastPage) {
        if (fastTouch && fastTouchRight) {
            log().log("FastRight");
            fastTouch = false;
        }
        return;
    }
    // On the first page, at position 0, a rightward drag fails both tests and the strip stays put.
    if ((d >= -1 && d <= 0) || (d <= 1 && currentPosPanel < 0)) placeStrip(currentPosPanel + d);
    mousePositionAux2 = x;
}

// A flick turns one page whatever the distance; otherwise the drag must pass half a page. With
// three pages, a drag from 0 to -0.7 gives target -1, percentFix -0.04 and 0.3 / 0.04 = 7.5, cut
// to 7 steps.
void ControllerInstruccions::startSnap() {
    const float p = currentPosPanel;
    const float a = stripPosition();
    const float lastPage = static_cast<float>(1 - numPaneles);
    float target = p;
    if (fastTouch) {
        if (fastTouchRight) {
            log().log("alante fast");
            target = std::max(p - 1, lastPage);
        } else {
            log().log("atras fast");
            target = p + 1;
        }
    } else {
        const float delta = a - p;
        if (std::fabs(delta) < 0.5f) {
            target = p;
        } else if (delta > 0.5f) {
            log().log("atras");
            target = p + 1;
        } else {
            log().log("alante");
            target = std::max(p - 1, lastPage);
        }
    }
    // Position 0 is the upper limit, so a backward flick on the first page, with target 1, returns
    // to 0.
    finalPos = std::min(target, 0.0f);
    percentFix = finalPos - a < 0 ? -kSnapStep : kSnapStep;
    numTotalIter = static_cast<std::int32_t>(std::fabs((finalPos - a) / percentFix));
    // snapStep raises iter before comparing, so a count of 0 would never match and the strip would
    // drift on without end. A release with no movement gives that 0.
    if (numTotalIter == 0) numTotalIter = 1;
}

void ControllerInstruccions::snapStep() {
    ++iter;
    if (iter == numTotalIter) {
        // The last step places the strip exactly, absorbing the fraction cut from the count: in
        // the example from -0.7, six steps reach -0.94 and the seventh sets -1.
        placeStrip(finalPos);
        fixPos = false;
        iter = 0;
        recolourDots();
        return;
    }
    engine::UiRect& rect = strip();
    rect.anchorMin.x += percentFix;
    rect.anchorMax.x += percentFix;
}

void ControllerInstruccions::recolourDots() {
    log().log(engine::formatNumber(finalPos));
    // Position -1 means dot 1. Equality is enough since snaps end on whole pages, and the -0 of
    // the first page compares equal to 0.
    const float current = -finalPos;
    for (std::size_t i = 0; i < bolas.size(); ++i) {
        engine::Node& dot = *bolas[i];
        engine::UiImage* image = dot.getComponent<engine::UiImage>();
        if (!image) throw std::runtime_error("page dot " + dot.path() + " has no image");
        const bool isCurrent = static_cast<float>(i) == current;
        image->color = isCurrent ? marron : azul;
        dot.setLocalScale(isCurrent ? engine::Vec3{1, 1, 1} : engine::Vec3{0.7f, 0.7f, 1});
    }
}

engine::UiRect& ControllerInstruccions::strip() const {
    engine::Node& node = *screen1;
    engine::UiRect* rect = node.getComponent<engine::UiRect>();
    if (!rect) throw std::runtime_error("page strip " + node.path() + " has no UI rectangle");
    return *rect;
}

float ControllerInstruccions::stripPosition() const { return strip().anchorMin.x; }

void ControllerInstruccions::placeStrip(float position) {
    engine::UiRect& rect = strip();
    // The anchors stay 1 apart, keeping the strip one parent wide; snapStep therefore adds the
    // same amount to both.
    rect.anchorMin = {position, 0};
    rect.anchorMax = {position + 1, 1};
}

}  // namespace quelvaro
