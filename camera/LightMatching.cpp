/*
 * Matches a scene light to the brightness of the camera picture. start subscribes three handlers:
 * those for engine start and pause register or withdraw the pixel format and record the outcome in
 * mFormatRegistered, and the one for new frames calls estimate, which does nothing while that flag
 * is false. estimate logs the image layout and first bytes, passes the pixels to estimateLight and
 * copies the result to the light, to the component's own fields and, when debugging is on, to two
 * text outputs.
 */
#include "camera/LightMatching.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "camera/LuminanceEstimate.h"
#include "engine/DebugLog.h"
#include "engine/Light.h"
#include "engine/NumberFormat.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiText.h"
#include "platform/tracking/TrackingEngine.h"

namespace quelvaro {
namespace {

constexpr std::string_view kColorLabel = "color ++++++++++++++++++++++++++++++++++++++++++++++++++++";
constexpr std::string_view kLuminanceLabel = "Total luminance ========================";
constexpr std::string_view kIntensityLabel = "light intensity = ";
constexpr std::string_view kTemperatureLabel = "calculating color temperature =========================";

// One log line: a label followed by a number, built in one allocation.
template <class Number>
std::string labelled(std::string_view label, Number value) {
    std::string line;
    // The 24 extra characters are room for the number's text.
    line.reserve(label.size() + 24);
    line.append(label);
    engine::appendNumber(line, value);
    return line;
}

}  // namespace

// Turns a missing engine into an exception, so callers can use the reference without a null check.
// The event handlers reach it inside guarded; in start the exception goes to the caller, before
// anything is subscribed.
tracking::TrackingEngine& LightMatching::tracker() const {
    auto* engine = world().service<tracking::TrackingEngine>();
    if (!engine) throw std::runtime_error("this world has no tracking engine");
    return *engine;
}

void LightMatching::start() {
    // A reference, so the writes below change the settings of the whole world, not just those of
    // m_LightToEffect.
    engine::RenderSettings& settings = world().renderSettings();
    settings.lightsUseLinearIntensity = true;
    settings.lightsUseColorTemperature = true;
    // Set before the subscriptions because the handlers read it to register the format and fetch
    // the image.
    mPixelFormat = tracking::PixelFormat::RGB888;

    tracking::TrackingEngine& engine = tracker();
    using tracking::TrackingEngine;
    engine.onStarted.subscribe(TrackingEngine::handler(this, &LightMatching::OnTrackingEngineStarted));
    engine.onPaused.subscribe(TrackingEngine::handler(this, &LightMatching::OnTrackingEnginePaused));
    engine.onTrackablesUpdated.subscribe(TrackingEngine::handler(this, &LightMatching::OnTrackingFrameUpdated));

    if (LightOutput1) LightOutput1->text.clear();
    if (LightOutput2) LightOutput2->text.clear();
}

void LightMatching::OnTrackingEngineStarted() {
    world().guarded(this, "OnTrackingEngineStarted", [&] {
        const std::string_view name = tracking::pixelFormatName(mPixelFormat);
        // The second argument is true to register the format and false to withdraw it; the result
        // tells whether the camera accepted it.
        if (tracker().camera().setFrameFormat(mPixelFormat, true)) {
            log().log("Successfully registered pixel format " + std::string(name));
            mFormatRegistered = true;
        } else {
            log().error("Failed to register pixel format " + std::string(name) +
                        "\n the format may be unsupported by your device;\n consider using a different pixel format.");
            // A refusal keeps estimate idle until a later registration succeeds, such as the one
            // tried on resume.
            mFormatRegistered = false;
        }
    });
}

void LightMatching::OnTrackingEnginePaused(bool paused) {
    world().guarded(this, "OnTrackingEnginePaused", [&] {
        if (paused) {
            log().log("App was paused");
            UnregisterFormat();
        } else {
            log().log("App was resumed");
            RegisterFormat();
        }
    });
}

void LightMatching::UnregisterFormat() {
    log().log("Unregistering camera pixel format " + std::string(tracking::pixelFormatName(mPixelFormat)));
    // The result is not checked: the flag is cleared either way, so frames arriving during the
    // pause are ignored.
    tracker().camera().setFrameFormat(mPixelFormat, false);
    mFormatRegistered = false;
}

// The resume counterpart of UnregisterFormat. It sets the flag from the camera's answer, so a
// format accepted at start can still end up off after a pause.
void LightMatching::RegisterFormat() {
    const std::string_view name = tracking::pixelFormatName(mPixelFormat);
    if (tracker().camera().setFrameFormat(mPixelFormat, true)) {
        log().log("Successfully registered camera pixel format " + std::string(name));
        mFormatRegistered = true;
    } else {
        log().error("Failed to register camera pixel format " + std::string(name));
        mFormatRegistered = false;
    }
}

void LightMatching::OnTrackingFrameUpdated() {
    world().guarded(this, "OnTrackingFrameUpdated", [&] { estimate(); });
}

void LightMatching::estimate() {
    if (!mFormatRegistered || !mAccessCameraImage) return;
    const tracking::CameraImage* image = tracker().camera().getCameraImage(mPixelFormat);
    // With no image in this format the frame is skipped and the next update tries again.
    if (!image) return;

    std::string line;
    line.reserve(96);
    line.append(tracking::pixelFormatName(mPixelFormat)).append(" image: \n size: ");
    engine::appendInt(line, image->width);
    line.append(" x ");
    engine::appendInt(line, image->height);
    line.append("\n bufferSize: ");
    engine::appendInt(line, image->bufferWidth);
    line.append(" x ");
    engine::appendInt(line, image->bufferHeight);
    line.append("\n stride: ");
    engine::appendInt(line, image->stride);
    log().log(std::move(line));

    const std::uint8_t* p = image->pixels.data();
    const std::size_t length = image->pixels.size();
    if (length == 0) return;
    // With fewer than three bytes even the first pixel is incomplete.
    if (length < 3) return;

    // The string was moved from by the log call, so it is given a known empty value before reuse.
    line = {};
    line.reserve(32);
    line.append("Image pixels: ");
    // appendInt writes each byte as a decimal number, where push_back would add it as a character.
    // Bytes 12, 200 and 7 give "Image pixels: 12,200,7,...".
    engine::appendInt(line, p[0]);
    line.push_back(',');
    engine::appendInt(line, p[1]);
    line.push_back(',');
    engine::appendInt(line, p[2]);
    line.append(",...");
    log().log(std::move(line));

    // A last sample start without its three bytes (length mod 4 is 1 or 2)
    // would read past the end: the frame is skipped, the light keeps its values.
    const std::optional<LightEstimate> e = estimateLight(p, length, intesityModifier, temperatureModifier);
    // For example, 10 bytes have sample starts at 0, 4 and 8, and the last would need byte 10, one
    // past the end. With 11 bytes it fits. Returning here, before the first assignment, means the
    // fields and the light are never left half updated.
    if (!e) return;

    ligtColorNum = e->grey;
    // The same grey value goes into red, green and blue, with alpha fixed at 1.
    lightColor = {e->grey, e->grey, e->grey, 1};
    log().log(labelled(kColorLabel, ligtColorNum));
    log().log(labelled(kLuminanceLabel, e->drive));

    // Bound by reference so that the assignments below reach the light itself; intensity_ and
    // colorTemperature_ keep copies of what was written.
    engine::Light& light = *m_LightToEffect;
    light.intensity = e->intensity;
    intensity_ = light.intensity;
    log().log(labelled(kIntensityLabel, light.intensity));

    colorTemperature_ = e->colorTemperature;
    light.colorTemperature = e->colorTemperature;
    log().log(labelled(kTemperatureLabel, e->colorTemperature));

    // The texts are built from the values now held by the light, so they show what was applied in
    // this frame.
    if (debugging) {
        LightOutput1->text = labelled(kIntensityLabel, light.intensity);
        LightOutput2->text = labelled("color temp = ", light.colorTemperature);
    }
}

// The strings are the names under which the fields and handlers are described, and they repeat the
// members' spelling exactly, as in intesityModifier. Renaming a member does not change its string.
void LightMatching::describe(engine::TypeBuilder<LightMatching>& t) {
    t.field("LightOutput1", &LightMatching::LightOutput1)
        .field("LightOutput2", &LightMatching::LightOutput2)
        .field("debugging", &LightMatching::debugging)
        .field("m_LightToEffect", &LightMatching::m_LightToEffect)
        .field("intesityModifier", &LightMatching::intesityModifier)
        .field("temperatureModifier", &LightMatching::temperatureModifier)
        .op("OnTrackingEngineStarted", &LightMatching::OnTrackingEngineStarted)
        .op("OnTrackingEnginePaused", &LightMatching::OnTrackingEnginePaused)
        .op("OnTrackingFrameUpdated", &LightMatching::OnTrackingFrameUpdated);
}

}  // namespace quelvaro
