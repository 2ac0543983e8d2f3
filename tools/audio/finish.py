#!/usr/bin/python3
"""Turns fluidsynth's renders into the clips the scenes play.

  morvena_music.wav  the march cut to the 71 s the show gives its music clip,
                     the last chord faded out, at a comfortable level
  desk_organ.wav     the second pass of the waltz (30 s): the first pass's
                     ring-out flows into its start, so it loops without a seam

Usage: finish.py RENDER_DIR OUT_DIR
"""
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import wavfile  # noqa: E402

SR = wavfile.RATE


def level_to(data, rms_db, max_peak_db=-1.0):
    rms = np.sqrt((data ** 2).mean())
    gain = 10 ** (rms_db / 20) / rms
    gain = min(gain, 10 ** (max_peak_db / 20) / np.abs(data).max())
    return data * gain


def main():
    render, out = Path(sys.argv[1]), Path(sys.argv[2])
    music = wavfile.fit_length(wavfile.read(render / "morvena_music.wav"), 71.0, fade_out=1.0)
    wavfile.write(out / "morvena_music.wav", level_to(music, -21.0))
    organ = wavfile.read(render / "desk_organ.wav")[30 * SR:60 * SR]
    wavfile.write(out / "desk_organ.wav", level_to(organ, -26.0))
    print("wrote", out / "morvena_music.wav", out / "desk_organ.wav")


if __name__ == "__main__":
    main()
