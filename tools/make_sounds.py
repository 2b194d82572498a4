#!/usr/bin/python3
"""Makes the event sounds: the twelve ".wav" files of the folder "sound".

Run from anywhere; writes resources/data/sound/*.wav of the repository (the build copies the folder beside
the programs). Each sound is synthesised: a wooden "click" for a move, a harder double knock for a capture, a
bell for a check, a rising or falling phrase for a won or lost game and a low buzz for a wrong move. 22,050 Hz,
16-bit mono PCM, standard library only; the same run writes the same bytes. The outputs are committed.
"""

import math
import os
import struct
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "data", "sound")
RATE = 22050


def tone(freq, seconds, volume=0.5, decay=8.0, harmonics=(1.0,), attack=0.004):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, t / attack if attack else 1.0)
        s = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        out.append(volume * env * s / sum(harmonics))
    return out


def knock(freq, seconds=0.09, volume=0.6):
    # A short wooden knock: a low tone and a quickly dying overtone.
    return tone(freq, seconds, volume, decay=45.0, harmonics=(1.0, 0.5, 0.25), attack=0.001)


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def sequence(*parts):
    out = []
    for p in parts:
        out += p
    return out


def phrase(freqs, step=0.14, volume=0.4):
    return sequence(*[tone(f, step, volume, decay=6.0, harmonics=(1.0, 0.3)) for f in freqs])


def buzz(freq, seconds, volume=0.35):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.01) * min(1.0, (seconds - t) / 0.03)
        s = 1.0 if math.sin(2 * math.pi * freq * t) >= 0 else -1.0
        out.append(volume * env * s * 0.6)
    return out


SOUNDS = {
    "hmove.wav": knock(420),
    "cmove.wav": knock(330),
    "hcap.wav": sequence(knock(520, volume=0.7), silence(0.03), knock(380, volume=0.7)),
    "ccap.wav": sequence(knock(440, volume=0.7), silence(0.03), knock(300, volume=0.7)),
    "hcheck.wav": tone(880, 0.45, 0.45, decay=7.0, harmonics=(1.0, 0.4, 0.2)),
    "ccheck.wav": tone(740, 0.45, 0.45, decay=7.0, harmonics=(1.0, 0.4, 0.2)),
    "hvic.wav": phrase([523, 659, 784, 1047]),
    "cvic.wav": phrase([392, 494, 587, 784]),
    "hlost.wav": phrase([659, 587, 523, 392]),
    "clost.wav": phrase([587, 523, 440, 330]),
    "hwrong.wav": buzz(150, 0.18),
    "error.wav": buzz(110, 0.25),
}


def write(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    return path


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in SOUNDS.items():
        write(name, samples)
    print(f"{OUT}: {len(SOUNDS)} sounds")


if __name__ == "__main__":
    main()
