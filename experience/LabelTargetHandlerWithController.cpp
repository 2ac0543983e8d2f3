/*
 * Turns tracking status changes of one label into found and lost reports to the Controller. A
 * found label passes through checkVertical, which reports it at once in landscape or while time is
 * paused, and otherwise starts a routine that shows the rotation warning and waits. A lost label
 * is reported directly. The handlers of a world share one routine handle, so the latest found
 * label replaces any pending wait, and isActive tells that wait whether its label is still in
 * view.
 */
#include "experience/LabelTargetHandlerWithController.h"

#include <memory>

#include "engine/DebugLog.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/NumberFormat.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/Controller.h"

namespace quelvaro {

using tracking::TrackingStatus;

// Any orientation other than the two landscape ones counts as not landscape, including a device
// lying flat.
bool LabelTargetHandlerWithController::isLandscape(engine::DeviceOrientation orientation) {
    return orientation == engine::DeviceOrientation::LandscapeLeft ||
           orientation == engine::DeviceOrientation::LandscapeRight;
}

void LabelTargetHandlerWithController::RegisterEventHandler() {
    mLabelTarget = getComponent<tracking::LabelTarget>();
    // isRegister keeps a second call from registering the same handler twice.
    if (!mLabelTarget || isRegister) return;
    log().log("Registrar: " + node().name());
    mLabelTarget->registerHandler(this);
    isRegister = true;
}

void LabelTargetHandlerWithController::DesRegisterEventHandler() {
    mLabelTarget = getComponent<tracking::LabelTarget>();
    // Without a label target the flag stays set, since nothing was unregistered.
    if (!mLabelTarget || !isRegister) return;
    log().log("Desregistrar: " + node().name());
    mLabelTarget->unregisterHandler(this);
    isRegister = false;
}

// The current status alone decides, so a change from one found status to another reports the label
// as found again.
void LabelTargetHandlerWithController::onTrackingStatusChanged(TrackingStatus previous, TrackingStatus current) {
    m_PreviousStatus = previous;
    m_NewStatus = current;
    if (tracking::isFound(current))
        OnTrackingFound();
    else
        OnTrackingLost();
}

void LabelTargetHandlerWithController::OnTrackingFound() {
    if (!mLabelTarget) return;
    // Set before checkVertical, because the routine it may start reads this flag when the wait
    // ends.
    isActive = true;
    log().log("MARCADOR ENCONTRADO: " + mLabelTarget->name());
    checkVertical(mLabelTarget, &node());
}

void LabelTargetHandlerWithController::OnTrackingLost() {
    if (!mLabelTarget) return;
    log().log("MARCADOR PERDIDO: " + mLabelTarget->name());
    // A pending orientation wait is not stopped here. It finds the flag false once the device is
    // turned and drops the label.
    isActive = false;
    Controller::Instance->MarcadorLost(&node());
}

namespace {
// Kept as a world service, so that all handlers of one world see the same handle.
struct SharedRecheck {
    engine::RoutineHandle handle;
};
}  // namespace

engine::RoutineHandle& LabelTargetHandlerWithController::rutineVertical() {
    auto* shared = world().service<SharedRecheck>();
    if (!shared) {
        auto made = std::make_shared<SharedRecheck>();
        // The pointer is taken before the move hands ownership to the world, which then keeps the
        // object alive.
        shared = made.get();
        world().setService(std::move(made));
    }
    return shared->handle;
}

void LabelTargetHandlerWithController::checkVertical(engine::Ref<tracking::LabelTarget> labelTarget,
                                                     engine::Node* labelNode) {
    // A wait begun for an earlier label must end first, or it could report that label after this
    // one.
    rutineVertical().stop();
    const float timeScale = static_cast<float>(world().timeScale());
    // The limit of 0.1 separates running time, at scale 1, from a paused show at 0.0001. A label
    // that returns to a paused show is thus reported even in portrait.
    if (!isLandscape(world().input().deviceOrientation()) && timeScale > 0.1f) {
        log().log("Iniciamos rutina porque es vertical y no parado: " + engine::formatNumber(timeScale));
        Init(labelTarget, labelNode);
        return;
    }
    log().log("Iniciamos app porque es horizontal o pausa: " + engine::formatNumber(timeScale));
    Controller::Instance->canvasWarningLandscape->setActive(false);
    Controller::Instance->MarcadorFound(&node());
}

void LabelTargetHandlerWithController::Init(engine::Ref<tracking::LabelTarget> labelTarget, engine::Node* labelNode) {
    // Storing the handle in the shared slot lets any other handler's checkVertical stop this wait.
    rutineVertical() = startRoutine(rutineReInitMarcadorFound(labelTarget, labelNode), "rutineReInitMarcadorFound");
}

// Both arguments are Refs held by value, as the target or its node may change while the routine is
// suspended.
engine::Routine LabelTargetHandlerWithController::rutineReInitMarcadorFound(
    engine::Ref<tracking::LabelTarget> labelTarget, engine::Ref<engine::Node> labelNode) {
    bool notLandscape = !isLandscape(world().input().deviceOrientation());
    if (notLandscape) Controller::Instance->canvasWarningLandscape->setActive(true);
    log().log("Vertical: " + engine::formatBool(notLandscape));
    while (notLandscape) {
        // Orientation is polled in steps of 0.5 s: a turn 0.7 s into the wait is noticed at about
        // 1.0 s.
        co_await engine::seconds(0.5);
        notLandscape = !isLandscape(world().input().deviceOrientation());
    }
    log().log("Ya es horizontal: " + engine::formatBool(notLandscape));
    Controller::Instance->canvasWarningLandscape->setActive(false);
    if (labelTarget) {
        auto* handler = labelNode->getComponent<LabelTargetHandlerWithController>();
        // The label may have been lost during the wait, and reporting it then would anchor a show
        // on a label out of view.
        if (handler && handler->isActive) {
            log().log("Iniciamos la app");
            Controller::Instance->canvasWarningLandscape->setActive(false);
            Controller::Instance->MarcadorFound(labelNode.get());
        } else {
            log().log("Este marcador ya no esta activo");
        }
    }
    Controller::Instance->canvasWarningLandscape->setActive(false);
}

// The waiting routine itself is not bound by name; Init is the operation that starts it and stores
// its handle.
void LabelTargetHandlerWithController::describe(engine::TypeBuilder<LabelTargetHandlerWithController>& t) {
    t.field("isActive", &LabelTargetHandlerWithController::isActive)
        .field("isRegister", &LabelTargetHandlerWithController::isRegister)
        .field("mLabelTarget", &LabelTargetHandlerWithController::mLabelTarget)
        .field("m_PreviousStatus", &LabelTargetHandlerWithController::m_PreviousStatus)
        .field("m_NewStatus", &LabelTargetHandlerWithController::m_NewStatus)
        .op("RegisterEventHandler", &LabelTargetHandlerWithController::RegisterEventHandler)
        .op("DesRegisterEventHandler", &LabelTargetHandlerWithController::DesRegisterEventHandler)
        .op("OnTrackingFound", &LabelTargetHandlerWithController::OnTrackingFound)
        .op("OnTrackingLost", &LabelTargetHandlerWithController::OnTrackingLost)
        .op("checkVertical", &LabelTargetHandlerWithController::checkVertical)
        .op("Init", &LabelTargetHandlerWithController::Init)
        .op("FoundPruebas", &LabelTargetHandlerWithController::FoundPruebas)
        .op("LostPruebas", &LabelTargetHandlerWithController::LostPruebas);
}

}  // namespace quelvaro
