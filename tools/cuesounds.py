#!/usr/bin/env python3
"""Writes the clock's sounds as WAV files: the warning's tones and the bells at zero.

The board makes its own sounds rather than carry recordings: each is a few lines of arithmetic,
the same bytes on every machine, and free of anyone's licence. The build runs this into its
folder and puts the files in the board's resources (sound/CMakeLists.txt).

Usage: cuesounds.py FOLDER   (writes warning-1.wav .. warning-3.wav, zero-1.wav .. zero-3.wav)
"""
import math
import os
import struct
import sys
import wave

RATE = 16000  # mono, 16 bits: a bell's partials reach 2 kHz; small in the resources
PEAK = 0.7    # of full scale, so that a hall's speakers do not clip


def tone(frequency, seconds, harmonics=((1, 1.0),), attack=0.01, release=0.05):
    """A steady tone with a short rise and fall, so that it starts and ends without a click."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        envelope = min(1.0, t / attack, (seconds - t) / release)
        out.append(envelope * sum(a * math.sin(2 * math.pi * frequency * k * t)
                                  for k, a in harmonics))
    return out


def bell(frequency, seconds):
    """A struck bell: inharmonic partials, the high ones dying first."""
    partials = ((0.5, 0.6, 1.2), (1.0, 1.0, 0.9), (1.19, 0.7, 0.7), (1.5, 0.5, 0.55),
                (2.0, 0.4, 0.45), (2.51, 0.3, 0.3), (3.01, 0.2, 0.22))
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        strike = min(1.0, t / 0.002)
        out.append(strike * sum(a * math.exp(-t / decay) * math.sin(2 * math.pi * frequency * r * t)
                                for r, a, decay in partials))
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix_at(base, sound, seconds):
    start = int(RATE * seconds)
    base.extend([0.0] * max(0, start + len(sound) - len(base)))
    for i, v in enumerate(sound):
        base[start + i] += v
    return base


SOUNDS = {
    "warning-1": lambda: tone(880, 0.35),                                     # 短音
    "warning-2": lambda: tone(880, 0.15) + silence(0.1) + tone(880, 0.15),    # 双短音
    "warning-3": lambda: tone(1320, 0.5),                                     # 高音
    "zero-1": lambda: bell(660, 2.0),                                         # 铃声
    "zero-2": lambda: mix_at(bell(660, 1.6), bell(660, 1.6), 0.6),            # 双响铃
    "zero-3": lambda: tone(440, 1.0, ((1, 1.0), (3, 0.33), (5, 0.2)), 0.005, 0.02),  # 蜂鸣
}


def write(path, samples):
    top = max(abs(v) for v in samples) or 1.0
    frames = b"".join(struct.pack("<h", round(v / top * PEAK * 32767)) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
