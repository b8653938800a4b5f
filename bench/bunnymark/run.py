#!/usr/bin/env python3
"""Runs a mark in our Release game and in LÖVE 11.4 (Debian's `love`) on both ways of presenting a frame, GLX (SDL's
default on X11) and forced EGL, alternating engine and path run by run, and prints a table of median frame times
and ratios for each path. Run it under one X server, e.g.

    GLIBC_TUNABLES=$(python3 tools/xsession.py) xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/bunnymark/run.py
    GLIBC_TUNABLES=$(python3 tools/xsession.py) xvfb-run -a -s "-screen 0 1280x720x24" \
        python3 bench/bunnymark/run.py --mark particles --counts 10000,50000

(the malloc settings spare Xvfb mapping a fresh buffer for every frame sent through EGL: tools/xsession.py).

The bunnies mark is N tinted bunnies, each moved by its own Lua action; the particles mark is one emitter holding
N live 5 x 5 pixel embers, against LÖVE's own particle system with the same count, size, tint and texture.
LÖVE is only run for comparison: nothing of it goes into our build.

The bunnies mark also runs bare_bunnymark (bench/bunnymark/bare.cpp, built with the benchmarks): the same picture
with no engine at all, the fewest GL calls that draw it. Its frame is what the GL and the X server ask of any
engine for that picture on this machine."""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FIGURE = re.compile(r"benchmark: \d+ frames, mean ([0-9.]+) ms/frame.*, cpu ([0-9.]+) ms/frame")
# Each mark: its folder (Data for ours, love/ for the peer), the keys of our scene that take the count, and the
# picture both engines draw (made by make_bunny.py, or one of the game's own).
MARKS = {
    "bunnies": {"folder": HERE, "keys": ['"constructor": [{}]'], "image": None, "bare": True},
    "particles": {"folder": os.path.join(HERE, "particles"), "keys": ['"spawnRate": {}', '"emitMax": {}'],
                  "image": os.path.join(ROOT, "Data", "images", "ember.png"), "bare": False},
}
# SDL picks GLX on X11 unless told otherwise; LÖVE runs on SDL too, so the same variable steers both.
PATHS = [("GLX", None), ("forced EGL", "1")]


def prepare_ours(work, mark, count):
    """A working folder with the mark's Data (its count set), its picture and our shaders."""
    data = os.path.join(work, "Data")
    shutil.copytree(os.path.join(mark["folder"], "Data"), data)
    scene = os.path.join(data, "scn_SplashScreen.json")
    with open(scene) as f:
        text = f.read()
    for key in mark["keys"]:
        text = text.replace(key.format(1000), key.format(count))
    with open(scene, "w") as f:
        f.write(text)
    # The game lists the script folder at start, and a mark may have no scripts.
    os.makedirs(os.path.join(data, "script"), exist_ok=True)
    os.makedirs(os.path.join(data, "images"), exist_ok=True)
    if mark["image"]:
        shutil.copy(mark["image"], os.path.join(data, "images"))
    else:
        subprocess.run([sys.executable, os.path.join(HERE, "make_bunny.py"),
                        os.path.join(data, "images", "bunny.png")], check=True)
    os.makedirs(os.path.join(work, "Source"))
    os.symlink(os.path.join(ROOT, "Source", "Shaders"), os.path.join(work, "Source", "Shaders"))
    save = os.path.join(work, "save", "Quarrelwick", "Saved")
    os.makedirs(save)
    with open(os.path.join(save, "sys_PlatformSystem.json"), "w") as f:
        f.write('{ "Fullscreen": false }')


def run(command, cwd, env, timeout):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=timeout)
    match = FIGURE.search(result.stdout)
    if not match:
        sys.exit("no figure from %s:\n%s\n%s" % (command[0], result.stdout[-2000:], result.stderr[-2000:]))
    return float(match.group(1)), float(match.group(2))


def medians(figures):
    """The median wall time and the median processor time of (wall, cpu) pairs."""
    return statistics.median(f[0] for f in figures), statistics.median(f[1] for f in figures)


def with_path(env, egl):
    env = dict(env)
    env.pop("SDL_VIDEO_X11_FORCE_EGL", None)
    if egl:
        env["SDL_VIDEO_X11_FORCE_EGL"] = egl
    return env


def print_table(title, rows):
    """Wall time per frame, then the processor time of all the process's threads per frame (the work a frame
    asks for, which a busy machine inflates less than the wall time); then the bare program's wall time, when it
    ran."""
    with_bare = any(bare for *_, bare in rows)
    print("\n%s\n" % title)
    print("| N | ours (ms/frame) | LÖVE 11.4 (ms/frame) | ours ÷ LÖVE | ours (cpu ms/frame) | LÖVE (cpu ms/frame) "
          "| ours ÷ LÖVE (cpu) |" + (" no engine (ms/frame) | no engine ÷ LÖVE |" if with_bare else ""))
    print("|---|---|---|---|---|---|---|" + ("---|---|" if with_bare else ""))
    for count, ours, peer, bare in rows:
        line = "| {:,} | {:.2f} | {:.2f} | {:.2f} | {:.2f} | {:.2f} | {:.2f} |".format(
            count, ours[0], peer[0], ours[0] / peer[0], ours[1], peer[1], ours[1] / peer[1])
        if with_bare:
            line += " {:.2f} | {:.2f} |".format(bare[0], bare[0] / peer[0]) if bare else " | |"
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mark", choices=sorted(MARKS), default="bunnies")
    parser.add_argument("--counts", default=None, help="default 1000,5000,10000,20000 (particles: 10000,50000)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--paths", default="GLX,forced EGL", help="which of GLX and forced EGL to run")
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "quarrelwick"))
    parser.add_argument("--bare", default=os.path.join(ROOT, "build", "release", "bench", "bare_bunnymark"),
                        help="the bunnymark without an engine; left out when missing")
    parser.add_argument("--peer-nearest", action="store_true",
                        help="LÖVE samples the bunny's nearest texel too (by default it filters linearly)")
    parser.add_argument("--timeout", type=int, default=300, help="seconds one run may take (more on a busy machine)")
    args = parser.parse_args()
    if not shutil.which("love"):
        sys.exit("love is not installed: tools/install-packages.sh love (for the comparison only)")
    mark = MARKS[args.mark]
    counts = args.counts or ("10000,50000" if args.mark == "particles" else "1000,5000,10000,20000")
    paths = [(name, egl) for name, egl in PATHS if name in args.paths.split(",")]
    bare = args.bare if mark["bare"] and os.access(args.bare, os.X_OK) else None
    if mark["bare"] and not bare:
        print("no %s: the table leaves the engine-free column out (build the benchmarks)" % args.bare,
              file=sys.stderr)

    base = dict(os.environ, SDL_AUDIODRIVER="dummy")
    # Malloc settings meant for the X server (see the README's command) are not the engines' own.
    base.pop("GLIBC_TUNABLES", None)
    rows = {name: [] for name, _ in paths}
    with tempfile.TemporaryDirectory() as temp:
        image = mark["image"] or os.path.join(temp, "bunny.png")
        if not mark["image"]:
            subprocess.run([sys.executable, os.path.join(HERE, "make_bunny.py"), image], check=True)
        for count in [int(c) for c in counts.split(",")]:
            work = os.path.join(temp, "ours-%d" % count)
            prepare_ours(work, mark, count)
            ours_env = dict(base, LOCALAPPDATA=os.path.join(work, "save"), QUARRELWICK_BENCHMARK=str(args.frames))
            peer_env = dict(base, BUNNYMARK_N=str(count), BUNNYMARK_FRAMES=str(args.frames), BUNNYMARK_IMAGE=image,
                            BUNNYMARK_NEAREST="1" if args.peer_nearest else "0")
            ours = {name: [] for name, _ in paths}
            peer = {name: [] for name, _ in paths}
            bares = {name: [] for name, _ in paths}
            for _ in range(args.runs):
                for name, egl in paths:
                    ours[name].append(run([args.game], work, with_path(ours_env, egl), args.timeout))
                    peer[name].append(run(["love", os.path.join(mark["folder"], "love")], HERE,
                                          with_path(peer_env, egl), args.timeout))
                    if bare:
                        bares[name].append(run([bare], HERE, with_path(peer_env, egl), args.timeout))
            for name, _ in paths:
                rows[name].append((count, medians(ours[name]), medians(peer[name]),
                                   medians(bares[name]) if bare else None))
                print("%s N=%d %s ours %s peer %s bare %s" % (args.mark, count, name, ours[name], peer[name],
                                                              bares[name]), file=sys.stderr, flush=True)

    for name, _ in paths:
        peer_filter = ", LÖVE sampling nearest" if args.peer_nearest else ""
        print_table("%s, %s (medians of %d runs of %d frames%s)" % (args.mark, name, args.runs, args.frames,
                                                                   peer_filter), rows[name])


if __name__ == "__main__":
    main()
