/*
 * Sorts a camera's open error into one of two troubles and paints the matching message over the
 * whole canvas; the returned rectangle, when a demo is offered, is the button that can be clicked.
 */
#include "app/live/NoCameraScreen.h"

#include "app/live/FrameCanvas.h"

namespace app::live {

// Matches the phrase anywhere in the text; every other message, an empty one included, counts as
// Busy.
CameraTrouble cameraTrouble(const std::string& openError) {
    // The desktop's camera names the missing device node ("there is no /dev/video0").
    return openError.find("there is no ") != std::string::npos ? CameraTrouble::Missing : CameraTrouble::Busy;
}

cv::Rect drawNoCameraScreen(FrameCanvas& canvas, CameraTrouble trouble, int cameraNumber, bool demoOffered) {
    canvas.blank(cv::Scalar(40, 34, 30));
    const std::string camera = "Camera " + std::to_string(cameraNumber);
    std::string text = trouble == CameraTrouble::Missing
                           ? "No camera found\n\nConnect a camera (or allow this app to use it)\nand start Quelvaro AR again."
                           : "The camera is busy\n\n" + camera +
                                 " is there but will not open: another program\n"
                                 "may be using it. Close that and start Quelvaro AR again.";
    if (demoOffered) text += "\nOr watch the show on the bundled demo video.";
    canvas.drawNotice(text, NoticePlace::Middle);
    if (!demoOffered) {
        canvas.drawNotice("Esc: quit", NoticePlace::Bottom);
        // Without a demo only the quit hint is drawn, and the empty rectangle means there is no
        // button.
        return {};
    }
    return canvas.drawNotice("Play the demo video  (Return)", NoticePlace::Bottom);
}

}  // namespace app::live
