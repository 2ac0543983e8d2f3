// The intro routine shared by Figuras_Motions and AnimacionMorvena: plays an
// animation's default clip unless it already plays, and logs its start and
// its end, so each actual playing of the intro writes one pair of lines.
#pragma once

#include "engine/Animation.h"
#include "engine/DebugLog.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace quelvaro {

// A free coroutine: its parameters are copies, safe across its waits; the
// log belongs to the world, which outlives every routine.
engine::Routine playIntroOnce(engine::Ref<engine::Animation> intro, engine::DebugLog& log);

}  // namespace quelvaro
