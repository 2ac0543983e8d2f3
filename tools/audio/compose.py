#!/usr/bin/python3
"""Composes the two circus pieces as General MIDI files (python3-mido).

  morvena_music.mid  the Morvena show's march: 2/4 at 120 beats a minute, so
                     one bar is one second of the show's music clip (71 s)
  desk_organ.mid     the desk ring scene's carousel waltz, 3/4, 32 bars in
                     30 s, played twice so the second pass loops cleanly

Usage: compose.py OUT_DIR. make_audio.sh renders the files with fluidsynth.
The notes are written out by hand below; nothing is random, so the same
files come out every time.
"""
import sys
from pathlib import Path

import mido

TPB = 480                 # ticks per quarter note
SIXTEENTH = TPB // 4

# General MIDI programs (0-based).
TRUMPET, TROMBONE, TUBA, BRASS, CLARINET, PICCOLO = 56, 57, 58, 61, 71, 72
GLOCKENSPIEL, TIMPANI, CALLIOPE, ACCORDION, REED_ORGAN = 9, 47, 82, 21, 20
DRUMS = 9                 # the percussion channel
KICK, SNARE, CRASH, RIDE, WOODBLOCK, CYMBAL = 36, 38, 49, 51, 76, 57

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
        "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11, "Cb": 11}


def pitch(name):
    """'Bb4' -> 70 (C4 = 60); 'r' is a rest (None)."""
    if name == "r":
        return None
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


def phrase(text):
    """'F4:2 D4 F4 Bb4:2' -> [(pitch, sixteenths)]; a note without :N lasts one sixteenth."""
    out = []
    for word in text.split():
        name, _, length = word.partition(":")
        out.append((pitch(name), int(length or 1)))
    return out


# Chords: root pitch class and the chord tones above it (semitones).
CHORD = {"": (0, 4, 7), "7": (0, 4, 7, 10), "m": (0, 3, 7)}


def chord(symbol):
    """'Bb7' -> (pitch class, intervals)."""
    root = symbol[:2] if len(symbol) > 1 and symbol[1] in "b#" else symbol[:1]
    return NOTE[root], CHORD[symbol[len(root):]]


class Score:
    """Notes on channels, in ticks; written out as one MIDI track per channel."""

    def __init__(self, tempo_bpm, beats_per_bar):
        self.tempo = mido.bpm2tempo(tempo_bpm)
        self.bar = beats_per_bar * TPB
        self.events = {}   # channel -> [(tick, order, message)]
        self.programs = {}
        self.mix = {}      # channel -> (volume, pan), MIDI controllers 7 and 10

    def program(self, channel, program, volume=100, pan=64):
        self.programs[channel] = program
        self.mix[channel] = (volume, pan)

    def note(self, channel, tick, key, ticks, velocity):
        if key is None:
            return
        key = max(0, min(127, key))
        velocity = max(1, min(127, int(velocity)))
        ev = self.events.setdefault(channel, [])
        ev.append((tick, 1, mido.Message("note_on", channel=channel, note=key, velocity=velocity)))
        ev.append((tick + max(1, ticks), 0, mido.Message("note_off", channel=channel, note=key, velocity=0)))

    def melody(self, channel, bar, notes, velocity, transpose=0, legato=0.9):
        tick = bar * self.bar
        for key, length in notes:
            ticks = length * SIXTEENTH
            if key is not None:
                self.note(channel, tick, key + transpose, int(ticks * legato), velocity)
            tick += ticks

    def save(self, path):
        midi = mido.MidiFile(ticks_per_beat=TPB)
        head = mido.MidiTrack()
        head.append(mido.MetaMessage("set_tempo", tempo=self.tempo, time=0))
        midi.tracks.append(head)
        for channel in sorted(self.events):
            track = mido.MidiTrack()
            if channel in self.programs:
                track.append(mido.Message("program_change", channel=channel, program=self.programs[channel], time=0))
                volume, pan = self.mix[channel]
                track.append(mido.Message("control_change", channel=channel, control=7, value=volume, time=0))
                track.append(mido.Message("control_change", channel=channel, control=10, value=pan, time=0))
            last = 0
            for tick, _, msg in sorted(self.events[channel], key=lambda e: (e[0], e[1])):
                track.append(msg.copy(time=tick - last))
                last = tick
            midi.tracks.append(track)
        midi.save(path)


# ---------------------------------------------------------------- the march

# Sixteenths per bar of 2/4: 8.
THEME_A = [  # Bb major
    ("Bb", "F4:2 D4 F4 Bb4:2 D5:2"), ("Bb", "C5 Bb4 A4 Bb4 D5:2 F5:2"),
    ("F7", "Eb5:2 C5 A4 F4:2 A4:2"), ("F7", "C5 Bb4 A4 G4 F4:4"),
    ("F7", "A4 Bb4 C5:2 Eb5:2 C5:2"), ("F7", "A4 G4 F4 E4 Eb4:2 C4:2"),
    ("Bb", "D4:2 F4:2 Bb4:2 D5:2"), ("Bb", "C5 C#5 D5:2 Bb4:4"),
    ("Bb", "F4:2 D4 F4 Bb4:2 D5:2"), ("Bb7", "D5 C5 Bb4 Ab4 Bb4:2 D5:2"),
    ("Eb", "Eb5:2 G4 Bb4 Eb5:2 G5:2"), ("Cm", "F5 Eb5 D5 C5 Eb5:2 C5:2"),
    ("Bb", "D5:2 Bb4:2 F4:2 D5:2"), ("F7", "C5 D5 Eb5 E5 F5:2 A4:2"),
    ("Bb", "Bb4:2 D5 F5 Bb5:2 F5:2"), ("Bb", "Bb4:4 r:4"),
]
THEME_B = [  # F major, the clowns' tune: chromatic neighbours, staccato
    ("F", "A4 G#4 A4:2 C5:2 A4:2"), ("F", "F5:2 E5 Eb5 D5:2 C5:2"),
    ("C7", "Bb4 A4 Bb4:2 E5:2 G5:2"), ("C7", "E5 F5 G5:2 C5:4"),
    ("C7", "G4 F#4 G4:2 Bb4:2 G4:2"), ("C7", "E5:2 D5 C#5 C5:2 Bb4:2"),
    ("F", "A4:2 C5:2 F5:2 A5:2"), ("F", "G5 F5 E5 D5 C5:4"),
    ("F", "A4 G#4 A4:2 C5:2 A4:2"), ("F7", "Eb5:2 D5 C5 A4:2 F4:2"),
    ("Bb", "D5:2 F5:2 Bb5:2 F5:2"), ("Bbm", "Db5:2 F5:2 Bb4:2 Db5:2"),
    ("F", "C5:2 A4:2 F4:2 A4:2"), ("C7", "G4 A4 Bb4 B4 C5:2 E5:2"),
    ("F", "F5:2 C5 A4 F4:2 A4:2"), ("F", "F5:4 r:4"),
]
TRIO = [  # Eb major, broad: the trombones sing
    ("Eb", "G3:4 Bb3:4"), ("Eb", "Eb4:6 D4:2"), ("Bb7", "C4:4 Ab3:4"), ("Bb7", "F3:8"),
    ("Bb7", "Ab3:4 C4:4"), ("Bb7", "F4:6 Eb4:2"), ("Eb", "D4:4 Bb3:4"), ("Eb", "G3:8"),
    ("Eb", "G3:4 Bb3:4"), ("Eb7", "Db4:6 C4:2"), ("Ab", "C4:4 Eb4:4"), ("Abm", "Cb4:4 Ab3:4"),
    ("Eb", "G3:4 Eb4:4"), ("Bb7", "D4:4 F4:2 Ab3:2"), ("Eb", "G3:4 Bb3:2 G3:2"), ("Eb", "Eb3:4 D4 Eb4 E4 F4"),
]
INTRO = [("Bb", None), ("Bb", "F4 F4 Bb4:2 D5:2 F5:2"), ("F7", "Eb5:2 C5:2 A4:2 F4:2"), ("Bb", "r:8")]
FINALE = [
    ("F7", "F4 G4 A4 Bb4 C5 D5 E5 F5"),   # the run up
    ("Bb", "Bb5:2 r:2 F5:2 Bb5:2"),       # ta-da
    ("Eb", "G5:4 Eb5:4"), ("F7", "A5:4 F5:4"),
    ("Bb", "Bb5:8"), ("Bb", "r:8"), ("Bb", "r:8"),
]


def oompah(score, bar, symbol, loud, lift=0):
    """Tuba on the beats (root, fifth), brass chords on the off-beats, the drums."""
    pc, tones = chord(symbol)
    root = 36 + (pc - 36) % 12 + 0          # the bass in octave 2
    if root > 45:
        root -= 12
    fifth = root + 7 if root + 7 <= 50 else root - 5
    start = bar * score.bar
    score.note(2, start, root, TPB - 60, 92 * loud)
    score.note(2, start + TPB, fifth, TPB - 60, 84 * loud)
    for off in (2, 6):                        # the "and" of each beat
        for t in tones[:3]:
            key = 55 + (pc + t - 55) % 12 + lift
            score.note(3, start + off * SIXTEENTH, key, SIXTEENTH + 40, 62 * loud)
    score.note(DRUMS, start, KICK, 60, 96 * loud)
    score.note(DRUMS, start + TPB, KICK, 60, 70 * loud)
    for off in (2, 6):
        score.note(DRUMS, start + off * SIXTEENTH, SNARE, 60, 58 * loud)


def roll(score, channel, key, bar, bars, v0, v1, step=SIXTEENTH // 2):
    """A roll of 32nd notes, growing from v0 to v1."""
    start, end = bar * score.bar, (bar + bars) * score.bar
    n = (end - start) // step
    for i in range(n):
        score.note(channel, start + i * step, key, step - 10, v0 + (v1 - v0) * i / max(1, n - 1))


def march():
    s = Score(120, 2)
    # Channel: program, volume, pan (the band spread a little from left to right).
    band = {0: (TRUMPET, 110, 54), 1: (CLARINET, 96, 80), 2: (TUBA, 110, 64), 3: (BRASS, 88, 76),
            4: (GLOCKENSPIEL, 84, 40), 5: (TIMPANI, 110, 64), 6: (CALLIOPE, 52, 60), 7: (TROMBONE, 108, 70),
            8: (PICCOLO, 70, 44)}
    for ch, (prog, volume, pan) in band.items():
        s.program(ch, prog, volume, pan)
    bar = 0
    # Intro, bars 0-3: timpani and snare roll, the fanfare, the vamp.
    roll(s, 5, pitch("F2"), 0, 1, 30, 100)
    roll(s, DRUMS, SNARE, 0, 1, 20, 90)
    s.note(DRUMS, s.bar, CRASH, TPB, 100)
    for i, (symbol, notes) in enumerate(INTRO):
        if notes:
            s.melody(0, i, phrase(notes), 110)
            s.melody(1, i, phrase(notes), 80, transpose=12)
        if i >= 1:
            pc, tones = chord(symbol)
            for t in tones:
                s.note(3, i * s.bar, 55 + (pc + t - 55) % 12, TPB, 80)
        if i == 3:
            oompah(s, i, symbol, 0.9)
    bar = 4
    # Theme A, bars 4-19.
    s.note(DRUMS, bar * s.bar, CRASH, TPB, 110)
    for i, (symbol, notes) in enumerate(THEME_A):
        s.melody(0, bar + i, phrase(notes), 104)
        s.melody(1, bar + i, phrase(notes), 70)
        if i % 8 < 2:
            s.melody(4, bar + i, phrase(notes), 70, transpose=12, legato=0.5)
        oompah(s, bar + i, symbol, 1.0)
    bar += 16
    # Theme B, bars 20-35: the calliope and the piccolo, woodblocks for the clowns.
    s.note(DRUMS, bar * s.bar, CRASH, TPB, 100)
    for i, (symbol, notes) in enumerate(THEME_B):
        s.melody(6, bar + i, phrase(notes), 96, legato=0.6)
        s.melody(8, bar + i, phrase(notes), 64, transpose=12, legato=0.5)
        oompah(s, bar + i, symbol, 0.85)
        s.note(DRUMS, (bar + i) * s.bar + 3 * SIXTEENTH, WOODBLOCK, 60, 80)
        s.note(DRUMS, (bar + i) * s.bar + 7 * SIXTEENTH, WOODBLOCK + 1, 60, 80)
    roll(s, DRUMS, SNARE, bar + 15, 1, 40, 100)
    bar += 16
    # Trio, bars 36-51: trombone melody, clarinet holding thirds above, piccolo trills.
    s.note(DRUMS, bar * s.bar, CYMBAL, TPB, 90)
    for i, (symbol, notes) in enumerate(TRIO):
        s.melody(7, bar + i, phrase(notes), 100, legato=0.97)
        pc, tones = chord(symbol)
        s.note(1, (bar + i) * s.bar, 67 + (pc + tones[1] - 67) % 12, s.bar - 40, 58)
        if i % 4 == 3:
            for k in range(8):
                s.note(8, (bar + i) * s.bar + k * SIXTEENTH, pitch("Bb5") + (k % 2) * 2, SIXTEENTH - 10, 60)
        oompah(s, bar + i, symbol, 0.75)
    bar += 16
    # Theme A again, bars 52-63: its first eight bars and its last four.
    s.note(DRUMS, bar * s.bar, CRASH, TPB, 115)
    for i, (symbol, notes) in enumerate(THEME_A[:8] + THEME_A[12:]):
        s.melody(0, bar + i, phrase(notes), 110)
        s.melody(1, bar + i, phrase(notes), 76, transpose=12)
        s.melody(4, bar + i, phrase(notes), 64, transpose=12, legato=0.5)
        oompah(s, bar + i, symbol, 1.05)
    bar += 12
    # Finale, bars 64-70: the run, ta-da, the last chord held over a timpani roll.
    roll(s, DRUMS, SNARE, bar, 1, 60, 110)
    for i, (symbol, notes) in enumerate(FINALE):
        s.melody(0, bar + i, phrase(notes), 116)
        s.melody(1, bar + i, phrase(notes), 84, transpose=-12)
        pc, tones = chord(symbol)
        if i in (1, 2, 3):
            for beat in (0, 1) if i > 1 else (0,):
                for t in tones:
                    s.note(3, (bar + i) * s.bar + beat * TPB, 55 + (pc + t - 55) % 12, TPB - 80, 96)
                s.note(2, (bar + i) * s.bar + beat * TPB, 34 + pc % 12, TPB - 80, 100)
                s.note(DRUMS, (bar + i) * s.bar + beat * TPB, KICK, 60, 110)
        if i == 1:
            s.note(DRUMS, (bar + i) * s.bar, CRASH, TPB, 120)
    last = bar + 4
    for t in (0, 4, 7, 12):
        s.note(3, last * s.bar, pitch("Bb3") + t, int(1.6 * s.bar), 100)
        s.note(7, last * s.bar, pitch("Bb2") + t, int(1.6 * s.bar), 96)
    s.note(2, last * s.bar, pitch("Bb1"), int(1.6 * s.bar), 110)
    roll(s, 5, pitch("Bb2"), last, 1, 70, 115)
    s.note(DRUMS, last * s.bar, CRASH, TPB, 127)
    s.note(DRUMS, int((last + 1.5) * s.bar), KICK, 60, 120)
    s.note(5, int((last + 1.5) * s.bar), pitch("Bb2"), TPB, 120)
    return s


# ---------------------------------------------------------------- the waltz

WALTZ = [  # C major, 3/4: 12 sixteenths a bar
    ("C", "E5:4 G5:4 E5:4"), ("G7", "D5:4 F5:4 D5:4"), ("G7", "B4:2 C5:2 D5:4 G4:4"), ("C", "C5:8 r:4"),
    ("C", "E5:4 G5:4 C6:4"), ("F", "A5:6 G5:2 F5:4"), ("G7", "E5:4 D5:4 B4:4"), ("C", "C5:12"),
    ("Am", "A4:4 C5:4 E5:4"), ("Dm", "F5:4 E5:4 D5:4"), ("G7", "G4:4 B4:4 D5:4"), ("C", "E5:4 D5:4 C5:4"),
    ("F", "F5:4 A5:4 F5:4"), ("C", "E5:4 G5:4 E5:4"), ("G7", "D5:2 E5:2 F5:4 B4:4"), ("C", "C5:8 G4:4"),
]


def waltz():
    s = Score(192, 3)                 # 32 bars in 30 s
    s.program(0, CALLIOPE, 70, 60)
    s.program(1, ACCORDION, 90, 74)
    s.program(2, TUBA, 110, 64)
    s.program(3, GLOCKENSPIEL, 80, 44)
    bars = 32
    for pass_ in range(2):            # played twice: make_audio.sh keeps the second pass
        for i in range(bars):
            bar = pass_ * bars + i
            symbol, notes = WALTZ[i % len(WALTZ)]
            s.melody(0, bar, phrase(notes), 92, legato=0.8)
            if i % 4 == 0:
                s.melody(3, bar, phrase(notes), 60, transpose=12, legato=0.4)
            pc, tones = chord(symbol)
            start = bar * s.bar
            s.note(2, start, 36 + pc, TPB - 40, 88)
            for beat in (1, 2):
                for t in tones[:3]:
                    s.note(1, start + beat * TPB, 60 + (pc + t) % 12, TPB - 80, 60)
    return s


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    march().save(out / "morvena_music.mid")
    waltz().save(out / "desk_organ.mid")
    print("wrote", out / "morvena_music.mid", out / "desk_organ.mid")


if __name__ == "__main__":
    main()
