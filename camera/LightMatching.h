// Drives one scene light from the brightness of the camera image: asks the
// tracking engine's camera to deliver each frame also as RGB888, keeps that
// delivery in step with the tracking engine's start, pause and resume, and on
// every camera frame sets the light's intensity and colour temperature from
// the image's mean luminance, writing its diagnostic lines to the debug log.
// Placed in the AR scene; the tracking engine calls its handlers.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "platform/tracking/CameraDevice.h"

namespace engine {
class Light;
class UiText;
}  // namespace engine

namespace tracking {
class TrackingEngine;
}

namespace quelvaro {

class LightMatching : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightMatching>& type);
    engine::Ref<engine::UiText> LightOutput1;
    engine::Ref<engine::UiText> LightOutput2;
    bool debugging = false;
    engine::Ref<engine::Light> m_LightToEffect;
    double intesityModifier = 10.0;
    std::int32_t temperatureModifier = 3000;

    // The intensity and colour temperature applied by the last estimate; no
    // value before the first one.
    std::optional<float> intensity() const { return intensity_; }
    std::optional<float> colorTemperature() const { return colorTemperature_; }
    // The grey level of the last estimate, as the log shows it.
    float grey() const { return ligtColorNum; }
    bool formatRegistered() const { return mFormatRegistered; }

    void start() override;

    void OnTrackingEngineStarted();
    void OnTrackingEnginePaused(bool paused);
    void OnTrackingFrameUpdated();

private:
    void RegisterFormat();
    void UnregisterFormat();
    void estimate();
    tracking::TrackingEngine& tracker() const;

    bool mAccessCameraImage = true;
    tracking::PixelFormat mPixelFormat = tracking::PixelFormat::Unknown;
    bool mFormatRegistered = false;
    engine::Color lightColor{1, 1, 1, 1};
    float ligtColorNum = 0;
    std::optional<float> intensity_;
    std::optional<float> colorTemperature_;
};

}  // namespace quelvaro
