// What the window shows when the camera a window run asked for cannot be
// had: "No camera found" (or a busy camera) with what to do, and a button
// that plays the bundled demo video instead. Drawn by the live app into the
// canvas the window shows; the live loop waits on it for the person's
// choice. Used by the live loop before the run starts.
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace app::live {

class FrameCanvas;

enum class CameraTrouble { Missing, Busy };

// What the host's camera error says: no such device, or one that is there
// but would not open (another program holds it, as a rule).
CameraTrouble cameraTrouble(const std::string& openError);

// Draws the screen into `canvas` (all of it); `demoClip` empty: no demo to
// offer. Returns the button's place in the canvas (empty without one).
cv::Rect drawNoCameraScreen(FrameCanvas& canvas, CameraTrouble trouble, int cameraNumber, bool demoOffered);

}  // namespace app::live
