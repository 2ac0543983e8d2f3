// Keeps the libraries' own console messages off the user's terminal:
// OpenCV's logger ("[ WARN:0@0.1] global cap.cpp ...") and FFmpeg's
// ("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x...] error reading header", "[png @ 0x...]").
// The app says what failed in its own words (a video that cannot be opened,
// a recording that cannot be written). Called once by main() before any
// video is opened; a developer who sets OPENCV_LOG_LEVEL keeps OpenCV's.
#pragma once

namespace app::live {

void quietLibraryConsoles();

}  // namespace app::live
