#!/usr/bin/env python3
"""Synthesises every sound clip of the game into Assets/Audio (mono, 22050 Hz, 16-bit WAV).

Effects are short shaped tones and filtered noise; the four music tracks are small loops
(their note tails wrap round to the start, so they repeat without a seam). Everything is
deterministic: the same script writes the same files.

Run from anywhere: python3 tools/synth_sounds.py  (standard library only; output is committed).
"""

import array
import math
import os
import random
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Audio")
TAU = 2.0 * math.pi


# ---- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def osc(shape, phase):
    """One sample of a periodic wave at a phase in cycles."""
    p = phase % 1.0
    if shape == "sine":
        return math.sin(TAU * p)
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    if shape == "saw":
        return 2.0 * p - 1.0
    if shape == "tri":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    raise ValueError(shape)


def tone(seconds, freq, shape="sine", decay=None, attack=0.005, vibrato=(0.0, 0.0), gain=1.0):
    """A tone whose frequency may be a function of time; exponential decay (seconds) or none."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    phase = 0.0
    vib_rate, vib_depth = vibrato
    for i in range(n):
        t = i / RATE
        f = freq(t) if callable(freq) else freq
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * t)
        phase += f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out[i] = gain * env * osc(shape, phase)
    return out


def noise(seconds, seed, decay=None, attack=0.002, gain=1.0):
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out[i] = gain * env * (rng.random() * 2.0 - 1.0)
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass; the cutoff may be a function of time."""
    out = [0.0] * len(samples)
    y = 0.0
    for i, x in enumerate(samples):
        c = cutoff(i / RATE) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, low_cut, high_cut):
    return lowpass(highpass(samples, low_cut), high_cut)


def envelope(samples, fn):
    return [x * fn(i / RATE) for i, x in enumerate(samples)]


def mix(*parts, length=None):
    """Sums (offset seconds, samples) pairs into one buffer."""
    end = 0
    for offset, part in parts:
        end = max(end, int(round(offset * RATE)) + len(part))
    out = [0.0] * (length if length is not None else end)
    for offset, part in parts:
        start = int(round(offset * RATE))
        for i, x in enumerate(part):
            if start + i < len(out):
                out[start + i] += x
    return out


def normalize(samples, peak=0.8):
    top = max((abs(x) for x in samples), default=0.0)
    if top <= 0.0:
        return samples
    return [x * peak / top for x in samples]


def fade(samples, seconds=0.004):
    """Short fades at both ends so a clip never starts or stops with a click."""
    n = min(len(samples) // 2, int(seconds * RATE))
    out = list(samples)
    for i in range(n):
        g = i / n
        out[i] *= g
        out[-1 - i] *= g
    return out


def write(name, samples):
    path = os.path.join(ROOT, name + ".wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = array.array("h", (max(-32767, min(32767, int(round(x * 32767)))) for x in samples))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


def effect(name, samples, peak=0.8):
    write(name, fade(normalize(samples, peak)))


def note_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def arpeggio(notes, step, length, shape="square", decay=0.12, gain=1.0):
    parts = [(k * step, tone(length, note_freq(m), shape, decay=decay, gain=gain)) for k, m in enumerate(notes)]
    return mix(*parts)


# ---- effects ---------------------------------------------------------------------------------

def clink(seed, base):
    partials = [(base, 1.0, 0.08), (base * 1.47, 0.6, 0.06), (base * 2.31, 0.4, 0.04), (base * 3.05, 0.25, 0.03)]
    ring = mix(*[(0.0, tone(0.3, f, "sine", decay=d, gain=g, attack=0.001)) for f, g, d in partials])
    hit = bandpass(noise(0.05, seed, decay=0.01), 800, 6000)
    return mix((0.0, ring), (0.0, hit))


def swish(seconds, seed, low, high, gain=1.0):
    raw = noise(seconds, seed, attack=seconds * 0.3)
    sweep = bandpass(raw, low, high)
    return envelope(sweep, lambda t: gain * math.sin(math.pi * min(1.0, t / seconds)))


def thud(seconds, freq_from, freq_to, decay):
    return tone(seconds, lambda t: freq_to + (freq_from - freq_to) * math.exp(-t / 0.05), "sine", decay=decay,
                attack=0.002)


def pluck(seconds, freq, seed, damping=0.996):
    """A plucked string (Karplus-Strong)."""
    rng = random.Random(seed)
    period = max(2, int(RATE / freq))
    buf = [rng.random() * 2.0 - 1.0 for _ in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        x = buf[i % period]
        nxt = buf[(i + 1) % period]
        buf[i % period] = damping * 0.5 * (x + nxt)
        out.append(x)
    return out


def explosion(seconds, seed):
    body = lowpass(noise(seconds, seed, decay=seconds * 0.3, attack=0.003), lambda t: 200 + 2500 * math.exp(-t / 0.08))
    return mix((0.0, body), (0.0, thud(seconds, 120, 40, seconds * 0.35)))


def groan(seconds, start, end, seed):
    voice = tone(seconds, lambda t: start + (end - start) * t / seconds, "saw", attack=0.02, vibrato=(7.0, 0.03))
    voice = lowpass(voice, 900)
    breath = bandpass(noise(seconds, seed, attack=0.02), 300, 1500)
    both = mix((0.0, voice), (0.0, [0.25 * x for x in breath]))
    return envelope(both, lambda t: math.sin(math.pi * min(1.0, t / seconds)) ** 0.7)


def make_effects():
    effect("32.sfx-click", mix((0.0, tone(0.1, 1400, "sine", decay=0.02, attack=0.001)),
                               (0.0, tone(0.1, 2800, "sine", decay=0.01, attack=0.001, gain=0.3))))
    effect("1.mining", mix((0.0, clink(11, 2100)), (0.0, lowpass(noise(0.3, 12, decay=0.04), 1500))))
    effect("2.collect-gold", mix((0.0, tone(0.12, note_freq(88), "square", decay=0.05, gain=0.5)),
                                 (0.08, tone(0.27, note_freq(93), "square", decay=0.09, gain=0.5)),
                                 (0.08, tone(0.27, note_freq(105), "sine", decay=0.05, gain=0.3))))
    effect("4.sword-attack-1", mix((0.0, swish(0.25, 41, 1500, 7000)), (0.2, clink(42, 3200))))
    effect("5.archer-attack", mix((0.0, [0.9 * x for x in pluck(0.4, 196, 51)]),
                                  (0.02, swish(0.18, 52, 2500, 8000, gain=0.5))))
    effect("6.archer-tower", mix((0.0, [0.9 * x for x in pluck(0.4, 262, 61)]),
                                 (0.0, thud(0.15, 400, 180, 0.03)), (0.03, swish(0.16, 62, 2500, 8000, gain=0.4))))
    effect("7.bomber-attack", explosion(0.8, 71))
    effect("8.magickill-attack", mix(
        (0.0, tone(0.6, lambda t: 400 + 1600 * t / 0.6, "sine", attack=0.01, decay=0.3, vibrato=(18.0, 0.05))),
        (0.0, tone(0.6, lambda t: 800 + 3200 * t / 0.6, "tri", attack=0.05, decay=0.25, gain=0.4)),
        (0.05, bandpass(noise(0.5, 81, decay=0.2), 3000, 9000))))
    effect("10'.giant-pain", groan(0.7, 95, 60, 101))
    effect("10.giant-attack-1", mix((0.0, swish(0.35, 91, 200, 1500)), (0.3, thud(0.3, 110, 45, 0.12)),
                                    (0.3, lowpass(noise(0.2, 92, decay=0.05), 600))))
    effect("11.giant-attack-2", mix((0.0, swish(0.3, 93, 150, 1200)), (0.25, thud(0.35, 90, 35, 0.15)),
                                    (0.25, lowpass(noise(0.25, 94, decay=0.07), 500))))
    effect("14.nightwing-attack", mix(
        (0.0, tone(0.5, lambda t: 2400 - 1400 * t / 0.5, "saw", attack=0.01, decay=0.2, vibrato=(35.0, 0.06))),
        (0.0, swish(0.4, 141, 800, 4000, gain=0.6))))
    effect("15.blood-throw", mix((0.0, lowpass(noise(0.25, 151, decay=0.06), lambda t: 2500 * math.exp(-t / 0.06) + 200)),
                                 (0.0, thud(0.2, 180, 90, 0.05))))
    effect("16.shot-to-statue", mix((0.0, bandpass(noise(0.05, 161, decay=0.008), 1500, 8000)),
                                    (0.0, thud(0.25, 220, 80, 0.06)), (0.0, clink(162, 900)[:int(0.25 * RATE)])))
    crumble = [(0.05 + 0.11 * k, lowpass(noise(0.12, 170 + k, decay=0.03), 1800)) for k in range(6)]
    effect("17.statue-collapse-rb", mix((0.0, explosion(0.8, 171)), *crumble, length=int(0.8 * RATE)))
    effect("18.claim-reward", arpeggio([72, 76, 79, 84], 0.09, 0.33, "square", decay=0.1, gain=0.5))
    effect("19.buy-char", mix((0.0, tone(0.08, note_freq(79), "square", decay=0.04, gain=0.5)),
                              (0.07, tone(0.13, note_freq(86), "square", decay=0.05, gain=0.5))))
    effect("20.not-enough-gold", mix((0.0, tone(0.15, 220, "square", decay=0.1, gain=0.4)),
                                     (0.16, tone(0.19, 165, "square", decay=0.12, gain=0.4))))
    effect("21.win-pop-up", mix((0.0, arpeggio([67, 72, 76, 79], 0.1, 0.3, "square", decay=0.15, gain=0.4)),
                                (0.0, tone(0.8, note_freq(84), "tri", attack=0.4, decay=0.5, gain=0.6))))
    effect("22.fail-pop-up", arpeggio([67, 63, 60, 55], 0.15, 0.35, "tri", decay=0.2))
    effect("24.char-pain-1", groan(0.3, 220, 150, 241))
    effect("25.char-pain-2", groan(0.35, 180, 120, 251))
    effect("26.attack-button", mix((0.0, thud(0.2, 160, 60, 0.06)), (0.0, lowpass(noise(0.1, 261, decay=0.02), 3000)),
                                   (0.05, tone(0.25, note_freq(67), "saw", decay=0.12, gain=0.35))))
    effect("31.spear-attack", mix((0.0, swish(0.2, 311, 1000, 5000)), (0.17, clink(312, 2600)[:int(0.13 * RATE)])))
    ticks = []
    t = 0.0
    gap = 0.04
    while t < 0.72:
        ticks.append((t, mix((0.0, bandpass(noise(0.02, 331 + len(ticks), decay=0.004), 2000, 7000)),
                             (0.0, tone(0.02, 1800, "sine", decay=0.005, gain=0.5)))))
        t += gap
        gap *= 1.18
    effect("33.prize-wheel", mix(*ticks, length=int(0.8 * RATE)))
    effect("34.spin button", mix((0.0, tone(0.3, lambda t: 300 + 900 * (t / 0.3) ** 1.5, "tri", decay=0.2)),
                                 (0.0, swish(0.3, 341, 1500, 6000, gain=0.3))))


# ---- music -----------------------------------------------------------------------------------

def add_looped(buffer, start, samples):
    """Adds a note to a loop buffer; whatever runs past the end continues at the start."""
    n = len(buffer)
    for i, x in enumerate(samples):
        buffer[(start + i) % n] += x


def music(name, bpm, beats, bass, lead, drums, lead_shape="square", bass_shape="tri", peak=0.6):
    beat = 60.0 / bpm
    n = int(round(beats * beat * RATE))
    buf = [0.0] * n
    # Notes are (beat, length in beats, midi note).
    for at, length, midi in bass:
        add_looped(buf, int(at * beat * RATE), tone(length * beat, note_freq(midi), bass_shape, attack=0.01,
                                                   decay=length * beat * 0.8, gain=0.55))
    for at, length, midi in lead:
        add_looped(buf, int(at * beat * RATE), tone(length * beat, note_freq(midi), lead_shape, attack=0.01,
                                                   decay=length * beat * 0.6, gain=0.22, vibrato=(5.0, 0.004)))
    for at, kind in drums:
        if kind == "kick":
            hit = thud(0.25, 150, 50, 0.07)
        elif kind == "snare":
            hit = mix((0.0, bandpass(noise(0.18, int(at * 100) + 7, decay=0.05), 800, 6000)),
                      (0.0, thud(0.1, 260, 180, 0.03)))
            hit = [0.5 * x for x in hit]
        else:  # hat
            hit = [0.2 * x for x in highpass(noise(0.05, int(at * 100) + 3, decay=0.012), 6000)]
        add_looped(buf, int(at * beat * RATE), hit)
    write(name, normalize(buf, peak))


def chord_bass(roots, beats_per_chord):
    notes = []
    for k, root in enumerate(roots):
        start = k * beats_per_chord
        for b in range(beats_per_chord):
            notes.append((start + b, 0.9, root if b % 2 == 0 else root + 7))
    return notes


def melody(pattern, start=0.0):
    notes = []
    t = start
    for length, midi in pattern:
        if midi is not None:
            notes.append((t, length * 0.95, midi))
        t += length
    return notes


def make_music():
    # Menu: calm, major, 4 bars.
    music("23.bg-music-menu", 90, 16,
          chord_bass([48, 45, 41, 43], 4),
          melody([(1, 72), (1, 76), (2, 79), (1, 77), (1, 76), (2, 72), (1, 74), (1, 77), (2, 81),
                  (1, 79), (1, 74), (2, 71)]),
          [(b, "hat") for b in range(0, 16, 2)], lead_shape="tri")
    # Battle 1: minor march, 5 bars.
    music("27.bg-music-1", 120, 20,
          chord_bass([45, 41, 43, 40, 45], 4),
          melody([(0.5, 69), (0.5, 72), (1, 76), (1, 74), (1, 72), (0.5, 71), (0.5, 72), (1, 74), (2, 69),
                  (1, 77), (1, 76), (1, 74), (1, 72), (1, 71), (1, 68), (2, 64),
                  (0.5, 69), (0.5, 71), (1, 72), (2, 69)]),
          [(b, "kick") for b in range(0, 20, 2)] + [(b + 1, "snare") for b in range(0, 20, 2)] +
          [(b + 0.5, "hat") for b in range(20)])
    # Battle 2: brisk, dorian, 5 bars.
    music("28.bg-music-2", 128, 20,
          chord_bass([50, 48, 53, 55, 50], 4),
          melody([(1, 74), (0.5, 77), (0.5, 79), (1, 81), (1, 79), (1, 77), (1, 76), (2, 74),
                  (0.5, 72), (0.5, 74), (1, 76), (1, 79), (1, 77), (1, 74), (1, 72), (2, 69),
                  (1, 74), (1, 81), (2, 74)]),
          [(b, "kick") for b in range(20)] + [(b + 1, "snare") for b in range(0, 20, 2)] +
          [(b + 0.5, "hat") for b in range(20)], lead_shape="saw")
    # Defence: tense ostinato, 4 bars.
    music("29.bg-music-defense-mode", 110, 16,
          [(b * 0.5, 0.45, 40 if (b // 8) % 2 == 0 else 41) for b in range(32)],
          melody([(2, 64), (2, 65), (2, 67), (2, 63), (2, 64), (2, 65), (2, 70), (2, 71)]),
          [(b, "kick") for b in range(16)] + [(b + 0.5, "hat") for b in range(16)] +
          [(b, "snare") for b in (3, 7, 11, 13.5, 15)], lead_shape="saw", bass_shape="saw", peak=0.55)


def main():
    make_effects()
    make_music()


if __name__ == "__main__":
    main()
