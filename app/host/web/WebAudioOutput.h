// The page's speakers: the mix pushed a block a frame into the glue's queue
// (web/quelvaro-audio.js), which a Web Audio node plays. Browsers start
// sound only after the user's first tap: until then the glue drops blocks.
#pragma once

#include "engine/host/AudioOutput.h"

namespace app::web {

class WebAudioOutput : public engine::host::AudioOutput {
public:
    std::string open() override;
    void play(const float* interleaved, std::size_t frames) override;
};

}  // namespace app::web
