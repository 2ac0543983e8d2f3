// Numbered frames (frames/%04d.png) are read until the first number that is
// missing: a gap in the numbers would end the video there with no word.
// After such a video ends, this says whether frames lie beyond the gap.
#pragma once

#include <string>

namespace app {

// `pattern` is the printf pattern of the frames' paths; `framesRead` how
// many were played. Empty text, or "frame N is missing: the frames after it
// (from N+1) are not played" when a later number (within 1,000) is there.
std::string frameSequenceGap(const std::string& pattern, long framesRead);

}  // namespace app
