/*
 * Passes the engine's mix to the page's script through inline JavaScript calls.
 */
#include "app/host/web/WebAudioOutput.h"

#include <emscripten.h>

#include "engine/audio/AudioSamples.h"

namespace app::web {

std::string WebAudioOutput::open() {
    const int ok = EM_ASM_INT({ return Module.quelvaroAudio.open($0, $1); }, engine::kMixRate, engine::kMixChannels);
    return ok ? "" : "this browser has no Web Audio";
}

void WebAudioOutput::play(const float* interleaved, std::size_t frames) {
    // The script gets a byte address in the module's heap and a frame count.
    EM_ASM({ Module.quelvaroAudio.play($0, $1); }, interleaved, frames);
}

}  // namespace app::web
