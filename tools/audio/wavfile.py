"""16-bit stereo WAV files to and from numpy arrays (frames x 2, floats in -1..1)."""
import wave

import numpy as np

RATE = 48000


def read(path):
    with wave.open(str(path)) as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit samples")
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
        data = data.reshape(-1, w.getnchannels())
        if w.getframerate() != RATE:
            raise SystemExit(f"{path}: expected {RATE} Hz, got {w.getframerate()}")
    return data if data.shape[1] == 2 else np.repeat(data[:, :1], 2, axis=1)


def write(path, data):
    data = np.asarray(data, dtype=np.float64)
    if data.ndim == 1:
        data = np.stack([data, data], axis=1)
    pcm = np.clip(np.round(data * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def peak_normalise(data, peak_db):
    peak = np.abs(data).max()
    return data if peak == 0 else data * (10 ** (peak_db / 20) / peak)


def fit_length(data, seconds, fade_out=0.0):
    """Cut or pad with silence to exactly `seconds`, fading the last `fade_out` seconds."""
    frames = int(round(seconds * RATE))
    out = np.zeros((frames, 2))
    n = min(frames, len(data))
    out[:n] = data[:n]
    if fade_out > 0:
        k = int(fade_out * RATE)
        out[-k:] *= np.cos(np.linspace(0, np.pi / 2, k))[:, None] ** 2
    return out


def loop_wrap(data, seconds, crossfade):
    """A seamless loop of `seconds`: the part beyond the loop is faded into its start."""
    frames = int(round(seconds * RATE))
    k = int(crossfade * RATE)
    out = data[:frames].copy()
    tail = data[frames:frames + k]
    ramp = np.sin(np.linspace(0, np.pi / 2, len(tail)))[:, None]
    out[:len(tail)] = out[:len(tail)] * ramp + tail * np.cos(np.linspace(0, np.pi / 2, len(tail)))[:, None]
    return out
