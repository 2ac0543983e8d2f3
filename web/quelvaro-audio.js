// The page's speakers for the app (app/host/web/WebAudioOutput.cpp): the
// mix, pushed a block a frame, queued and played by a Web Audio node.
// Browsers start sound on the user's first tap; until then blocks are
// dropped. The queue is kept short so the sound stays with the picture.
"use strict";

window.QuelvaroAudio = function () {
  let context = null, node = null, channels = 2;
  const queue = [];
  let queued = 0, offset = 0;
  const maxQueued = 48000 / 4;  // a quarter of a second

  function resume() { if (context && context.state !== "running") context.resume(); }
  addEventListener("pointerdown", resume, true);
  addEventListener("keydown", resume, true);

  return {
    open(rate, channelCount) {
      const AudioContextType = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextType) return 0;
      channels = channelCount;
      context = new AudioContextType({ sampleRate: rate });
      node = context.createScriptProcessor(1024, 0, 2);
      node.onaudioprocess = (event) => {
        const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
        for (let i = 0; i < left.length; i++) {
          const block = queue[0];
          if (!block) { left[i] = right[i] = 0; continue; }
          left[i] = block[offset];
          right[i] = block[offset + (channels > 1 ? 1 : 0)];
          offset += channels;
          if (offset >= block.length) { queue.shift(); offset = 0; queued -= block.length / channels; }
        }
      };
      node.connect(context.destination);
      return 1;
    },
    play(pointer, frames) {
      if (!context || context.state !== "running" || queued + frames > maxQueued) return;
      queue.push(HEAPF32.slice(pointer >> 2, (pointer >> 2) + frames * channels));
      queued += frames;
    },
  };
};
