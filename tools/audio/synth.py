#!/usr/bin/python3
"""Synthesizes the show's sound effects with numpy: filtered noise, damped
resonances, envelopes. Each sound has a fixed random seed, so the same files
come out every time.

  morvena_applause.wav  6 s    a theatre audience clapping, a few whistles
  kolmit_knock.wav      0.25 s one knock on wood (Kolmit knocks it three times)
  lunaro_throw.wav      0.6 s  the whoosh of the ball thrown
  lunaro_impact.wav     0.4 s  the kick that sends it into the goal
  lunaro_stadium.wav    31 s   the Lunaro crowd: murmur, goal roars at 5 s and
                               19 s with air horns, chants and claps while the
                               player celebrates (8-14 s, 22-29 s)
  desk_crowd.wav        30 s   a crowd murmur that loops without a seam

Usage: synth.py OUT_DIR
"""
import sys
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
import wavfile  # noqa: E402

SR = wavfile.RATE


def t_axis(seconds):
    return np.arange(int(round(seconds * SR))) / SR


def band(x, lo, hi, soft=0.25):
    """Band-pass by the spectrum: a flat band from lo to hi Hz with raised-cosine
    edges `soft` octaves wide (zero phase; x is mono)."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    octave = np.log2(np.maximum(f, 1e-3))
    shape = np.ones_like(f)
    for edge, rising in ((lo, True), (hi, False)):
        if edge is None:
            continue
        d = (octave - np.log2(edge)) / soft
        ramp = 0.5 + 0.5 * np.sin(np.clip(d, -0.5, 0.5) * np.pi)
        shape *= ramp if rising else 1 - ramp
    return np.fft.irfft(spectrum * shape, n)


def formants(x, peaks):
    """Shapes x's spectrum with Gaussian peaks [(Hz, width Hz, gain)]: a vowel."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    shape = sum(g * np.exp(-0.5 * ((f - c) / w) ** 2) for c, w, g in peaks)
    return np.fft.irfft(spectrum * shape, len(x))


def smooth_random(rng, seconds, rate_hz, depth):
    """A slow random wobble around 1 (interpolated random points)."""
    n = int(round(seconds * SR))
    points = max(2, int(seconds * rate_hz) + 2)
    values = 1 + depth * rng.uniform(-1, 1, points)
    return np.interp(np.arange(n) / SR * rate_hz, np.arange(points), values)


def pan(mono, position):
    """Constant-power pan, position -1 (left) to 1 (right)."""
    a = (position + 1) * np.pi / 4
    return np.stack([mono * np.cos(a), mono * np.sin(a)], axis=1)


def add(out, sound, at):
    i = int(round(at * SR))
    if i < 0:
        sound, i = sound[-i:], 0
    if i >= len(out):
        return
    n = min(len(sound), len(out) - i)
    out[i:i + n] += sound[:n]


def room(stereo, rng, seconds=0.5, wet=0.18):
    """A small room: convolution with a decaying noise tail."""
    n = int(seconds * SR)
    decay = np.exp(-np.arange(n) / (seconds * SR / 6.9))
    out = stereo.copy()
    for ch in range(2):
        ir = rng.normal(0, 1, n) * decay
        ir /= np.sqrt((ir ** 2).sum())
        size = len(stereo) + n
        wet_ch = np.fft.irfft(np.fft.rfft(stereo[:, ch], size) * np.fft.rfft(ir, size), size)[:len(stereo)]
        out[:, ch] += wet * wet_ch
    return out


def clap(rng, centre):
    """One hand clap: a short noise burst with a fast decay, coloured by the hands."""
    n = int(0.03 * SR)
    t = np.arange(n) / SR
    burst = rng.normal(0, 1, n) * np.exp(-t / rng.uniform(0.003, 0.007)) * np.minimum(1, t / 0.0005)
    return band(burst, centre / 1.8, centre * 1.8, soft=0.5)


def whistle(rng, seconds):
    """A two-finger whistle: a sine gliding up, a little vibrato, gliding down."""
    t = t_axis(seconds)
    top = rng.uniform(2600, 3300)
    glide = np.interp(t, [0, 0.12, seconds - 0.1, seconds], [top * 0.7, top, top * 1.02, top * 0.8])
    freq = glide * (1 + 0.01 * np.sin(2 * np.pi * 6 * t))
    env = np.interp(t, [0, 0.05, seconds - 0.08, seconds], [0, 1, 1, 0])
    return np.sin(2 * np.pi * np.cumsum(freq) / SR) * env


# ---------------------------------------------------------------- sounds


def applause():
    rng = np.random.default_rng(6)
    seconds = 6.0
    out = np.zeros((int(seconds * SR), 2))
    for _ in range(48):
        start = rng.uniform(0, 0.5) ** 1.5
        stop = rng.uniform(3.6, 5.7)
        rate = rng.uniform(3.2, 5.2)
        gain = rng.uniform(0.25, 1.0)
        position = rng.uniform(-0.85, 0.85)
        centre = rng.uniform(800, 2300)
        at = start
        while at < stop:
            # Clappers tire towards the end: softer and further apart.
            fade = np.clip((stop - at) / 1.2, 0.2, 1)
            add(out, pan(clap(rng, centre) * gain * fade, position), at)
            at += rng.normal(1, 0.07) / rate / (0.85 + 0.15 * fade)
    for at in (0.9, 2.8):
        add(out, pan(whistle(rng, 0.55) * 0.12, rng.uniform(-0.6, 0.6)), at)
    murmur = band(rng.normal(0, 1, len(out)), 200, 900) * smooth_random(rng, seconds, 2, 0.3)
    env = np.interp(t_axis(seconds), [0, 0.4, 4.0, 6.0], [0, 1, 0.8, 0])
    out += pan(murmur * env * 0.05, 0)
    out = room(out, rng)
    out *= np.interp(t_axis(seconds), [0, 0.02, 5.0, 6.0], [0, 1, 1, 0])[:, None]
    # A soft limiter takes the edge off the loudest claps, so the applause
    # holds its own beside the music's last chord.
    out = np.tanh(3 * wavfile.peak_normalise(out, 0.0))
    return wavfile.peak_normalise(out, -3.0)


def knock():
    rng = np.random.default_rng(3)
    t = t_axis(0.25)
    modes = [(190, 0.035, 1.0), (420, 0.022, 0.6), (760, 0.015, 0.45), (1310, 0.010, 0.25), (2150, 0.006, 0.15)]
    body = sum(a * np.sin(2 * np.pi * f * t + rng.uniform(0, np.pi)) * np.exp(-t / d) for f, d, a in modes)
    click = band(rng.normal(0, 1, len(t)), 1500, 6000) * np.exp(-t / 0.002)
    sound = (body + 0.5 * click) * np.minimum(1, t / 0.0008)
    sound *= np.interp(t, [0, 0.2, 0.25], [1, 1, 0])
    return wavfile.peak_normalise(pan(sound, 0), -2.0)


def throw():
    rng = np.random.default_rng(4)
    seconds = 0.6
    t = t_axis(seconds)
    noise = rng.normal(0, 1, len(t))
    sound = np.zeros(len(t))
    # The whoosh rises in pitch as the ball passes, then falls away.
    bands = [(300, 550), (550, 900), (900, 1500), (1500, 2400), (2400, 3800), (3800, 6000)]
    for k, (lo, hi) in enumerate(bands):
        peak = 0.18 + 0.045 * k
        sound += band(noise, lo, hi) * np.exp(-0.5 * ((t - peak) / 0.09) ** 2) * (1 - 0.08 * k)
    sound *= np.sin(np.pi * t / seconds) ** 2
    stereo = np.stack([sound * np.cos((t / seconds) * np.pi / 2), sound * np.sin((t / seconds) * np.pi / 2)], 1)
    return wavfile.peak_normalise(stereo, -6.0)


def impact():
    rng = np.random.default_rng(5)
    t = t_axis(0.4)
    freq = np.interp(t, [0, 0.08, 0.4], [170, 60, 55])
    thump = np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.exp(-t / 0.07)
    slap = band(rng.normal(0, 1, len(t)), 300, 4500) * np.exp(-t / 0.006)
    pock = np.sin(2 * np.pi * 610 * t) * np.exp(-t / 0.025)
    sound = (thump + 0.7 * slap + 0.35 * pock) * np.minimum(1, t / 0.0005)
    sound *= np.interp(t, [0, 0.32, 0.4], [1, 1, 0])
    return wavfile.peak_normalise(pan(sound, 0), -2.0)


def crowd_bed(rng, seconds, brightness=1.0):
    """A stadium crowd: four noise bands, each swelling on its own, wide in stereo."""
    n = int(round(seconds * SR))
    out = np.zeros((n, 2))
    for lo, hi, gain in ((180, 600, 1.0), (600, 1600, 0.7), (1600, 4000, 0.3 * brightness),
                         (4000, 9000, 0.1 * brightness)):
        for ch in range(2):
            out[:, ch] += band(rng.normal(0, 1, n), lo, hi) * smooth_random(rng, seconds, 0.8, 0.35) * gain
    return out


def chant_voices(rng, notes, beat):
    """Many voices singing "oh" on the given pitches (Hz, beats), slightly out of tune."""
    seconds = sum(b for _, b in notes) * beat
    t = t_axis(seconds)
    freq = np.zeros(len(t))
    env = np.zeros(len(t))
    at = 0.0
    for hz, beats in notes:
        i, j = int(at * SR), int((at + beats * beat) * SR)
        freq[i:j] = hz
        local = t[i:j] - at
        env[i:j] = np.minimum(1, local / 0.06) * np.minimum(1, (beats * beat - local) / 0.08)
        at += beats * beat
    voices = np.zeros((len(t), 2))
    for _ in range(18):
        detune = 2 ** (rng.normal(0, 0.18) / 12)
        vib = 1 + 0.006 * np.sin(2 * np.pi * rng.uniform(4.5, 6.5) * t + rng.uniform(0, 6.3))
        phase = 2 * np.pi * np.cumsum(freq * detune * vib) / SR
        saw = sum(np.sin(k * phase) / k for k in range(1, 14))
        voices += pan(saw, rng.uniform(-0.9, 0.9))
    for ch in range(2):
        voices[:, ch] = formants(voices[:, ch], [(520, 110, 1.0), (880, 140, 0.7), (2500, 300, 0.15)])
    return voices * env[:, None]


def crowd_claps(rng, times, people=28):
    """The stand clapping together at each of `times`."""
    length = max(times) + 0.2
    out = np.zeros((int(length * SR), 2))
    for at in times:
        for _ in range(people):
            add(out, pan(clap(rng, rng.uniform(800, 2200)) * rng.uniform(0.3, 1), rng.uniform(-0.9, 0.9)),
                at + rng.normal(0, 0.012))
    return out


def stadium_drum(times):
    t = t_axis(0.35)
    freq = np.interp(t, [0, 0.05, 0.35], [110, 62, 58])
    hit = np.sin(2 * np.pi * np.cumsum(freq) / SR) * np.exp(-t / 0.09)
    length = max(times) + 0.4
    out = np.zeros((int(length * SR), 2))
    for at in times:
        add(out, pan(hit, 0.3), at)
    return out


def air_horn(seconds):
    t = t_axis(seconds)
    bend = np.interp(t, [0, seconds - 0.25, seconds], [1, 1, 0.94])
    tone = np.zeros(len(t))
    for hz in (370, 466):
        phase = 2 * np.pi * np.cumsum(hz * bend) / SR
        tone += sum(np.sin(k * phase) / k for k in range(1, 12))
    tone = band(tone, 250, 3000)
    return pan(tone * np.interp(t, [0, 0.03, seconds - 0.1, seconds], [0, 1, 1, 0]), -0.4)


def stadium():
    rng = np.random.default_rng(31)
    seconds = 31.0
    t = t_axis(seconds)
    goals = (5.0, 19.0)
    # The crowd's level: murmur, the wait as the ball flies, the roar, the chant.
    keys_t, keys_v = [0, 1.0], [0, 0.35]
    for g in goals:
        keys_t += [g - 2.0, g - 0.4, g + 0.25, g + 1.8, g + 4.0, g + 9.5, g + 10.5]
        keys_v += [0.35, 0.55, 1.0, 0.95, 0.55, 0.5, 0.35]
    keys_t += [29.5, 31.0]
    keys_v += [0.35, 0]
    level = np.interp(t, keys_t, keys_v)
    roar = np.clip((level - 0.55) / 0.45, 0, 1)
    out = crowd_bed(rng, seconds) * level[:, None] * 0.35
    bright = crowd_bed(rng, seconds, 2.5)
    out += band_stereo(bright, 1200, 7000) * (roar * 0.5)[:, None]
    for g in goals:
        add(out, air_horn(1.3) * 0.10, g + 0.35)
        for k in range(5):
            add(out, pan(whistle(rng, rng.uniform(0.35, 0.7)) * 0.05, rng.uniform(-0.9, 0.9)),
                g + 0.3 + k * rng.uniform(0.3, 0.6))
    # While the player celebrates: "oh, oh-oh-oh" on the beat, claps and the stand's drum.
    beat = 0.5
    chant = [(196, 1), (196, 1), (247, 0.5), (220, 0.5), (196, 1)]
    for start, end in ((8.0, 14.0), (22.0, 29.0)):
        bars = int((end - start) // (sum(b for _, b in chant) * beat))
        for b in range(bars):
            at = start + b * 4 * beat
            add(out, chant_voices(rng, chant, beat) * 0.06, at)
            pattern = [0, 1, 2, 2.5, 3]
            add(out, crowd_claps(rng, [p * beat for p in pattern]) * 0.25, at)
            add(out, stadium_drum([p * beat for p in pattern]) * 0.35, at)
    out = room(out, rng, 0.9, 0.12)
    out *= np.interp(t, [0, 0.5, 29.5, 31.0], [0, 1, 1, 0])[:, None]
    return wavfile.peak_normalise(out, -3.0)


def band_stereo(stereo, lo, hi):
    return np.stack([band(stereo[:, 0], lo, hi), band(stereo[:, 1], lo, hi)], axis=1)


def desk_crowd():
    rng = np.random.default_rng(30)
    bed = crowd_bed(rng, 31.0) * 0.35
    loop = wavfile.loop_wrap(bed, 30.0, 1.0)
    return wavfile.peak_normalise(loop, -9.0)


SOUNDS = {
    "morvena_applause": applause,
    "kolmit_knock": knock,
    "lunaro_throw": throw,
    "lunaro_impact": impact,
    "lunaro_stadium": stadium,
    "desk_crowd": desk_crowd,
}


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        wavfile.write(out / f"{name}.wav", make())
        print("wrote", out / f"{name}.wav")


if __name__ == "__main__":
    main()
