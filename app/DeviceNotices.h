// The app layer's own log lines about the device, beside the components'
// lines: written by the service installers, read by the live app's view of
// the log (app/live/UserView).
#pragma once

namespace app {

// Once, when the desktop has no ambient light sensor; the sensor light's
// components then stop at their first reading, as they do on a phone
// without the plug-in.
inline constexpr const char* kNoLightSensorWarning =
    "no ambient light sensor found: the scene light follows the camera image only";

// Before the path of each photo the gallery has written.
inline constexpr const char* kPhotoSavedPrefix = "photo saved: ";

}  // namespace app
