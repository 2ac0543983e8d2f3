// The `quelvaro track` command: runs the label recogniser alone on one image
// or one video and prints one JSON line per frame and label seen. Called by
// the app's command line.
#pragma once

#include <iosfwd>
#include <string>

// Exactly one of `imagePath` and `videoPath` is non-empty. `videoPath` is
// anything the host's video reader opens (the desktop's VideoSource): a video file, or a numbered frame
// sequence such as "frames/%04d.png". Prints to `out`, one line per frame and
// label whose status is not no-pose:
//   {"frame":N,"label":"NAME","status":"detected|tracked|extended-tracked|limited",
//    "corners":[[x,y],[x,y],[x,y],[x,y]]}
// (corners top-left, top-right, bottom-right, bottom-left, frame pixels).
// Warnings about left-out reference images go to `err`. With
// `savedDatabaseFolder` the analysed labels are kept there (see
// LabelDatabaseOptions::savedDatabaseFolder). With `sayWhenNoLabel` (a
// person at a terminal) an image where no label is found prints "no label
// found" instead of nothing. Returns 0 on success,
// 2 on bad input (labels folder missing or without usable images, image or
// video missing or unreadable, not exactly one input) with a message on `err`.
int runTrackCommand(const std::string& labelsDir, const std::string& imagePath, const std::string& videoPath,
                    std::ostream& out, std::ostream& err, const std::string& savedDatabaseFolder = "",
                    bool sayWhenNoLabel = false);
