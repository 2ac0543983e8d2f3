// What every host's sound-file decoder shares: the limits an outside sound
// file is held to, the resampling to the mix rate and how a length reads in
// its messages. Used by engine/host/*/ sound-file implementations.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CheckedFile.h"
#include "engine/audio/AudioSamples.h"

namespace engine {

// A clip lasts at most two hours; a file's header may claim any length (a
// truncated Ogg Vorbis file reports 2^63 frames), so nothing is sized by it
// beyond this.
inline constexpr long long kMaxClipSeconds = 2 * 60 * 60;
inline constexpr std::uintmax_t kMaxSoundFileBytes = 1024 * kMegabyte;

// Linear interpolation from `rate` to the mix rate; good enough for the odd
// clip that was not made at 48 kHz.
void resampleToMixRate(AudioSamples& samples, int rate);

// "12.345 s": `frames` at `rate`, to the millisecond.
std::string soundSecondsText(long long frames, int rate);

}  // namespace engine
