#!/usr/bin/env python3
"""Synthesises the game's sounds into Data/sounds/ as 16-bit mono 22050 Hz WAV files.

Python standard library only, fixed seeds, so every run writes the same bytes.
    tools/make_sounds.py [--out DIR] [--catalogue FILE] [--only NAME ...]
--catalogue also writes the "sounds" member of an AssetLibrary.json, keeping its other members.
"""

import argparse
import array
import json
import math
import os
import random
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi

# Sound effects play in the sound-effects group (1), 2D and once; music in the music group (0), looping 2D.
SFX_GROUP, MUSIC_GROUP = 1, 0
SFX_MODE, MUSIC_MODE = 8, 10


def frames(seconds):
    return int(round(seconds * RATE))


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def silence(seconds):
    return [0.0] * frames(seconds)


def mix_into(buffer, sound, start, gain=1.0, wrap=False):
    """Adds sound at sample start; with wrap the tail continues from the buffer's beginning (seamless loops)."""
    n = len(buffer)
    for i, s in enumerate(sound):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += s * gain


def envelope(n, attack, release, curve=1.0):
    """Linear attack (in samples) and a power-curve release to zero at the end."""
    env = [1.0] * n
    attack = max(1, min(attack, n))
    for i in range(attack):
        env[i] = i / attack
    release = max(1, min(release, n))
    for i in range(release):
        k = n - release + i
        env[k] *= (1.0 - i / release) ** curve
    return env


def decay(n, seconds):
    rate = 1.0 / max(seconds * RATE, 1.0)
    return [math.exp(-i * rate) for i in range(n)]


def sweep(seconds, start, end, shape="sine", exponential=True):
    """An oscillator whose frequency glides from start to end over the sound."""
    n = frames(seconds)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / max(n - 1, 1)
        f = start * (end / start) ** t if exponential else start + (end - start) * t
        phase += f / RATE
        out[i] = wave_shape(shape, phase)
    return out


def tone(seconds, frequency, shape="sine", vibrato=0.0, vibrato_rate=5.0):
    n = frames(seconds)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        f = frequency * (1.0 + vibrato * math.sin(TAU * vibrato_rate * i / RATE))
        phase += f / RATE
        out[i] = wave_shape(shape, phase)
    return out


def wave_shape(shape, phase):
    p = phase % 1.0
    if shape == "sine":
        return math.sin(TAU * p)
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    if shape == "saw":
        return 2.0 * p - 1.0
    if shape == "triangle":
        return 4.0 * abs(p - 0.5) - 1.0
    raise ValueError(shape)


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(frames(seconds))]


def lowpass(samples, cutoff_start, cutoff_end=None):
    """One-pole low-pass whose cutoff may glide, for whooshes and soft basses."""
    cutoff_end = cutoff_start if cutoff_end is None else cutoff_end
    out = [0.0] * len(samples)
    y = 0.0
    n = max(len(samples) - 1, 1)
    for i, x in enumerate(samples):
        f = cutoff_start + (cutoff_end - cutoff_start) * i / n
        a = 1.0 - math.exp(-TAU * f / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def multiply(a, b):
    return [x * y for x, y in zip(a, b)]


def add(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, s in enumerate(p):
            out[i] += s
    return out


def scale(samples, gain):
    return [s * gain for s in samples]


def normalise(samples, peak):
    top = max((abs(s) for s in samples), default=0.0)
    return samples if top == 0.0 else [s * peak / top for s in samples]


def pluck(frequency, seconds, rng, brightness=0.5):
    """Karplus-Strong string: a noise burst circulating in a damped delay line."""
    period = max(2, int(RATE / frequency))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = [0.0] * frames(seconds)
    keep = 0.996
    for i in range(len(out)):
        j = i % period
        nxt = line[(j + 1) % period]
        sample = line[j]
        line[j] = keep * (brightness * sample + (1.0 - brightness) * nxt)
        out[i] = sample
    return multiply(out, envelope(len(out), 8, frames(0.05)))


def kick(rng):
    body = multiply(sweep(0.25, 150.0, 45.0), decay(frames(0.25), 0.09))
    click = multiply(noise(0.01, rng), decay(frames(0.01), 0.002))
    return add(body, scale(click, 0.3))


def snare(rng):
    n = frames(0.18)
    rattle = multiply(highpass(noise(0.18, rng), 1500.0), decay(n, 0.05))
    body = multiply(tone(0.18, 190.0, "triangle"), decay(n, 0.03))
    return add(scale(rattle, 0.8), scale(body, 0.5))


def hat(rng, seconds=0.05):
    return multiply(highpass(noise(seconds, rng), 6000.0), decay(frames(seconds), seconds / 4.0))


def note(frequency, seconds, shape, release=0.05, gain=1.0, cutoff=None):
    s = tone(seconds, frequency, shape)
    if cutoff:
        s = lowpass(s, cutoff)
    return scale(multiply(s, envelope(len(s), frames(0.005), frames(release))), gain)


# ---- sound effects -------------------------------------------------------------------------------------------


def sfx_button_click(rng):
    n = frames(0.04)
    return multiply(tone(0.04, 1320.0, "triangle"), envelope(n, frames(0.002), n - frames(0.002), 2.0))


def sfx_quit(rng):
    n = frames(0.25)
    whoosh = lowpass(noise(0.25, rng), 3000.0, 300.0)
    fall = scale(sweep(0.25, 900.0, 180.0), 0.5)
    return multiply(add(whoosh, fall), envelope(n, frames(0.02), frames(0.15), 1.5))


def sfx_swing(rng):
    n = frames(0.16)
    return multiply(lowpass(noise(0.16, rng), 600.0, 4000.0), envelope(n, frames(0.03), frames(0.1), 2.0))


def sfx_hit(rng):
    n = frames(0.12)
    thump = multiply(sweep(0.12, 200.0, 60.0), decay(n, 0.05))
    crack = multiply(noise(0.12, rng), decay(n, 0.015))
    return add(thump, scale(crack, 0.6))


def sfx_player_hit(rng):
    n = frames(0.22)
    buzz = lowpass(sweep(0.22, 330.0, 140.0, "square"), 2500.0)
    return multiply(add(buzz, scale(noise(0.22, rng), 0.25)), envelope(n, frames(0.003), frames(0.15)))


def sfx_shoot(rng):
    n = frames(0.12)
    return multiply(lowpass(sweep(0.12, 950.0, 380.0, "square"), 3500.0), envelope(n, frames(0.002), frames(0.1)))


def sfx_deflect(rng):
    n = frames(0.18)
    ring = add(tone(0.18, 1480.0), scale(tone(0.18, 2220.0), 0.6), scale(tone(0.18, 3100.0), 0.3))
    tick = multiply(noise(0.18, rng), decay(n, 0.004))
    return add(multiply(ring, decay(n, 0.05)), scale(tick, 0.5))


def sfx_enemy_death(rng):
    n = frames(0.4)
    fall = lowpass(sweep(0.4, 500.0, 70.0, "saw"), 1800.0)
    puff = lowpass(noise(0.4, rng), 1200.0)
    return multiply(add(fall, scale(puff, 0.7)), envelope(n, frames(0.005), frames(0.3)))


def sfx_dash(rng):
    n = frames(0.18)
    return multiply(lowpass(noise(0.18, rng), 500.0, 5000.0), envelope(n, frames(0.05), frames(0.12), 1.5))


def sfx_krono(rng):
    n = frames(0.5)
    chord = add(tone(0.5, 440.0, vibrato=0.01), scale(tone(0.5, 660.0, vibrato=0.01), 0.7),
                scale(tone(0.5, 880.0, "triangle"), 0.4))
    burst = lowpass(noise(0.5, rng), 2000.0, 200.0)
    return multiply(add(chord, scale(burst, 0.5)), envelope(n, frames(0.01), frames(0.4)))


def sfx_time_stop(rng):
    n = frames(0.7)
    fall = sweep(0.7, 800.0, 90.0)
    tremolo = [0.6 + 0.4 * math.sin(TAU * 12.0 * i / RATE) for i in range(n)]
    return multiply(multiply(fall, tremolo), envelope(n, frames(0.01), frames(0.3)))


def sfx_time_resume(rng):
    n = frames(0.6)
    rise = sweep(0.6, 90.0, 800.0)
    tremolo = [0.6 + 0.4 * math.sin(TAU * 12.0 * i / RATE) for i in range(n)]
    return multiply(multiply(rise, tremolo), envelope(n, frames(0.05), frames(0.15)))


def sfx_explosion(rng):
    n = frames(0.75)
    rumble = lowpass(noise(0.75, rng), 1500.0, 150.0)
    boom = multiply(sweep(0.75, 90.0, 35.0), decay(n, 0.25))
    return multiply(add(rumble, boom), add(decay(n, 0.2), [0.0] * n))


def sfx_fuse(rng):
    n = frames(0.6)
    out = [0.0] * n
    hiss = scale(highpass(noise(0.6, rng), 4000.0), 0.25)
    for i in range(n):
        out[i] = hiss[i]
        if rng.random() < 0.004:
            for k in range(min(40, n - i)):
                out[i + k] += rng.uniform(-1.0, 1.0) * math.exp(-k / 8.0)
    return multiply(out, envelope(n, frames(0.02), frames(0.05)))


def sfx_teleport(rng):
    n = frames(0.4)
    rise = sweep(0.4, 300.0, 1800.0)
    wobble = [0.5 + 0.5 * math.sin(TAU * 30.0 * i / RATE) for i in range(n)]
    return multiply(multiply(rise, wobble), envelope(n, frames(0.01), frames(0.15)))


def sfx_wave_start(rng):
    horn = add(note(220.0, 0.3, "square", cutoff=1200.0), note(330.0, 0.3, "square", cutoff=1200.0))
    out = silence(0.65)
    mix_into(out, horn, 0, 0.5)
    mix_into(out, add(note(330.0, 0.3, "square", cutoff=1400.0), note(440.0, 0.3, "square", cutoff=1400.0)),
             frames(0.32), 0.5)
    return out


def sfx_portal(rng):
    n = frames(1.0)
    chord = add(*[scale(tone(1.0, midi(m), vibrato=0.004, vibrato_rate=3.0 + k), 1.0 / (k + 1))
                  for k, m in enumerate((72, 76, 79, 84))])
    shimmer = [0.7 + 0.3 * math.sin(TAU * 7.0 * i / RATE) for i in range(n)]
    return multiply(multiply(chord, shimmer), envelope(n, frames(0.2), frames(0.4)))


def sfx_heal(rng):
    out = silence(0.45)
    for k, m in enumerate((72, 76, 79)):
        mix_into(out, note(midi(m), 0.18, "triangle", release=0.12), frames(0.09 * k))
    return out


def jingle(notes, step, length, shape="triangle"):
    out = silence(length)
    for k, m in enumerate(notes):
        held = step * (3.0 if k == len(notes) - 1 else 1.2)
        mix_into(out, note(midi(m), held, shape, release=held * 0.6), frames(step * k))
    return out


def sfx_win(rng):
    return jingle((67, 72, 76, 79, 84), 0.16, 1.5)


def sfx_lose(rng):
    return jingle((67, 63, 60, 55), 0.25, 1.6)


def sfx_player_death(rng):
    n = frames(1.0)
    fall = sweep(1.0, 600.0, 60.0, "triangle")
    return multiply(add(fall, scale(lowpass(noise(1.0, rng), 800.0, 100.0), 0.5)), envelope(n, frames(0.01), n))


# ---- music loops ---------------------------------------------------------------------------------------------


def music_dino_funk(rng):
    """Menu funk: 120 BPM, 8 bars (16 s), syncopated bass, stabs on the off-beats, a steady kit."""
    beat = 0.5
    bars = 8
    out = silence(bars * 4 * beat)
    roots = [40, 40, 43, 45, 40, 40, 38, 43]  # one bar per step
    bass_rhythm = [(0.0, 0.35), (0.75, 0.2), (1.5, 0.2), (2.0, 0.3), (2.75, 0.2), (3.5, 0.35)]
    bass_steps = [0, 0, 12, 0, 10, 7]
    k, s, h = kick(rng), snare(rng), hat(rng)
    for bar in range(bars):
        root = roots[bar % len(roots)]
        start = bar * 4 * beat
        for (pos, held), step in zip(bass_rhythm, bass_steps):
            mix_into(out, note(midi(root + step), held, "saw", release=0.06, cutoff=700.0),
                     frames(start + pos * beat), 0.45, wrap=True)
        for b in range(4):
            on_kick = b in (0, 2)
            mix_into(out, k if on_kick else s, frames(start + b * beat), 0.55 if on_kick else 0.35, wrap=True)
            mix_into(out, h, frames(start + (b + 0.5) * beat), 0.15, wrap=True)
            mix_into(out, h, frames(start + b * beat), 0.08, wrap=True)
            chord = add(*[note(midi(root + 24 + iv), 0.12, "square", release=0.05, cutoff=2200.0)
                          for iv in (0, 4, 7, 10)])
            mix_into(out, chord, frames(start + (b + 0.5) * beat), 0.08, wrap=True)
    return out


def music_intro_theme(rng):
    """Tutorial: plucked arpeggios at 120 BPM over I-vi-IV-V in C, 8 bars (16 s)."""
    beat = 0.5
    bars = 8
    out = silence(bars * 4 * beat)
    chords = [(60, 64, 67, 72), (57, 60, 64, 69), (53, 57, 60, 65), (55, 59, 62, 67)]
    order = [0, 1, 2, 3, 2, 1, 3, 2]
    for bar in range(bars):
        chord = chords[bar % 4]
        start = bar * 4 * beat
        for e, idx in enumerate(order):
            mix_into(out, pluck(midi(chord[idx]), 0.9, rng), frames(start + e * beat / 2.0), 0.35, wrap=True)
        mix_into(out, pluck(midi(chord[0] - 24), 1.8, rng, brightness=0.7), frames(start), 0.5, wrap=True)
        mix_into(out, pluck(midi(chord[0] - 12), 1.0, rng, brightness=0.7), frames(start + 2 * beat), 0.3,
                 wrap=True)
    return out


def music_main_theme(rng):
    """Battle: A minor at 140 BPM, 12 bars (about 20.6 s), driving bass, lead motif, pounding kit."""
    beat = 60.0 / 140.0
    bars = 12
    out = silence(bars * 4 * beat)
    roots = [45, 41, 43, 40]  # Am F G E
    motif = [(0, 69, 0.5), (0.5, 72, 0.5), (1, 76, 1.0), (2, 74, 0.5), (2.5, 72, 0.5), (3, 71, 1.0)]
    k, s, h = kick(rng), snare(rng), hat(rng, 0.04)
    for bar in range(bars):
        root = roots[bar % len(roots)]
        start = bar * 4 * beat
        for e in range(8):
            step = 12 if e in (3, 7) else 0
            mix_into(out, note(midi(root + step), beat * 0.45, "saw", release=0.04, cutoff=900.0),
                     frames(start + e * beat / 2.0), 0.35, wrap=True)
        for b in range(4):
            mix_into(out, k, frames(start + b * beat), 0.5, wrap=True)
            if b in (1, 3):
                mix_into(out, s, frames(start + b * beat), 0.35, wrap=True)
            mix_into(out, h, frames(start + (b + 0.5) * beat), 0.12, wrap=True)
        if bar % 4 >= 2:
            shift = roots[bar % len(roots)] - 45
            for pos, m, held in motif:
                mix_into(out, note(midi(m + shift), held * beat, "square", release=0.08, cutoff=2500.0),
                         frames(start + pos * beat), 0.12, wrap=True)
        pad = add(*[tone(4 * beat, midi(root + 12 + iv), "triangle") for iv in (0, 3, 7)])
        pad = multiply(pad, envelope(len(pad), frames(0.3), frames(0.3)))
        mix_into(out, pad, frames(start), 0.05, wrap=True)
    return out


SOUNDS = {
    # name: (generator, channel group, mode, extra catalogue keys, peak)
    "buttonClick": (sfx_button_click, SFX_GROUP, SFX_MODE, {}, 0.7),
    "quit": (sfx_quit, SFX_GROUP, SFX_MODE, {}, 0.7),
    "swing": (sfx_swing, SFX_GROUP, SFX_MODE, {}, 0.7),
    "hit": (sfx_hit, SFX_GROUP, SFX_MODE, {}, 0.8),
    "playerHit": (sfx_player_hit, SFX_GROUP, SFX_MODE,
                  {"soundGroup": 0, "pitchMinimum": 0.9, "pitchMaximum": 1.1}, 0.8),
    "shoot": (sfx_shoot, SFX_GROUP, SFX_MODE, {}, 0.6),
    "deflect": (sfx_deflect, SFX_GROUP, SFX_MODE, {"soundGroup": 1}, 0.7),
    "enemyDeath": (sfx_enemy_death, SFX_GROUP, SFX_MODE, {"soundGroup": 2}, 0.8),
    "dash": (sfx_dash, SFX_GROUP, SFX_MODE, {}, 0.6),
    "krono": (sfx_krono, SFX_GROUP, SFX_MODE, {}, 0.8),
    "timeStop": (sfx_time_stop, SFX_GROUP, SFX_MODE, {}, 0.7),
    "timeResume": (sfx_time_resume, SFX_GROUP, SFX_MODE, {}, 0.7),
    "explosion": (sfx_explosion, SFX_GROUP, SFX_MODE, {}, 0.9),
    "fuse": (sfx_fuse, SFX_GROUP, SFX_MODE, {}, 0.5),
    "teleport": (sfx_teleport, SFX_GROUP, SFX_MODE, {}, 0.6),
    "waveStart": (sfx_wave_start, SFX_GROUP, SFX_MODE, {}, 0.7),
    "portal": (sfx_portal, SFX_GROUP, SFX_MODE, {}, 0.6),
    "heal": (sfx_heal, SFX_GROUP, SFX_MODE, {}, 0.6),
    "win": (sfx_win, SFX_GROUP, SFX_MODE, {}, 0.7),
    "lose": (sfx_lose, SFX_GROUP, SFX_MODE, {}, 0.7),
    "playerDeath": (sfx_player_death, SFX_GROUP, SFX_MODE, {}, 0.8),
    "dinoFunk": (music_dino_funk, MUSIC_GROUP, MUSIC_MODE, {}, 0.7),
    "introTheme": (music_intro_theme, MUSIC_GROUP, MUSIC_MODE, {}, 0.7),
    "mainTheme": (music_main_theme, MUSIC_GROUP, MUSIC_MODE, {}, 0.7),
}


def write_wav(path, samples):
    pcm = array.array("h", (max(-32768, min(32767, int(round(s * 32767.0)))) for s in samples))
    if sys.byteorder != "little":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def catalogue_entry(name, out_dir_in_data):
    _, group, mode, extra, _ = SOUNDS[name]
    entry = {
        "soundPath": f"{out_dir_in_data}/{name}.wav",
        "channelGroup": group,
        "soundGroup": extra.get("soundGroup", -1),
        "mode": mode,
        "volume": 0.6 if group == MUSIC_GROUP else 0.8,
        "pitchMinimum": float(extra.get("pitchMinimum", 1.0)),
        "pitchMaximum": float(extra.get("pitchMaximum", 1.0)),
        "minDistance": 1.0,
        "maxDistance": 10000.0,
    }
    return entry


def write_catalogue(path, out_dir_in_data):
    document = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
    document["sounds"] = {name: catalogue_entry(name, out_dir_in_data) for name in SOUNDS}
    text = json.dumps(document, indent=4)
    # The engine reads floats only when written with a fraction; json writes 1.0 as "1.0" already.
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "Data", "sounds"))
    parser.add_argument("--catalogue", help="AssetLibrary.json whose \"sounds\" member to write")
    parser.add_argument("--only", nargs="*", help="names of the sounds to make (default: all)")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    names = args.only or list(SOUNDS)
    for name in names:
        if name not in SOUNDS:
            parser.error(f"no sound named {name}")
        generator, _, _, _, peak = SOUNDS[name]
        rng = random.Random(f"quarrelwick-{name}")
        samples = normalise(generator(rng), peak)
        write_wav(os.path.join(args.out, f"{name}.wav"), samples)
        print(f"{name}: {len(samples) / RATE:.2f} s")
    if args.catalogue:
        # Paths in the catalogue are relative to the working directory, which holds Data/.
        write_catalogue(args.catalogue, "Data/sounds")


if __name__ == "__main__":
    main()
