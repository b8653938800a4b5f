#!/usr/bin/env python3
"""Runs the bunnymark in our Release game and in LÖVE 11.4 (Debian's `love`), alternating, and prints a table of
median frame times and ratios. Run it under one X server, e.g.

    SDL_VIDEO_X11_FORCE_EGL=1 xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/bunnymark/run.py

LÖVE is only run for comparison: nothing of it goes into our build."""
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
FIGURE = re.compile(r"benchmark: \d+ frames, mean ([0-9.]+) ms/frame")


def prepare_ours(work, count):
    """A working folder with the bunnymark's Data (the spawner's count set), the bunny and our shaders."""
    data = os.path.join(work, "Data")
    shutil.copytree(os.path.join(HERE, "Data"), data)
    scene = os.path.join(data, "scn_SplashScreen.json")
    with open(scene) as f:
        text = f.read()
    with open(scene, "w") as f:
        f.write(text.replace('"constructor": [1000]', '"constructor": [%d]' % count))
    subprocess.run([sys.executable, os.path.join(HERE, "make_bunny.py"), os.path.join(data, "images", "bunny.png")],
                   check=True)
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
    return float(match.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--counts", default="1000,5000,10000,20000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--frames", type=int, default=300)
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "quarrelwick"))
    args = parser.parse_args()
    if not shutil.which("love"):
        sys.exit("love is not installed: tools/install-packages.sh love (for the comparison only)")

    base = dict(os.environ, SDL_AUDIODRIVER="dummy")
    rows = []
    with tempfile.TemporaryDirectory() as temp:
        image = os.path.join(temp, "bunny.png")
        subprocess.run([sys.executable, os.path.join(HERE, "make_bunny.py"), image], check=True)
        for count in [int(c) for c in args.counts.split(",")]:
            work = os.path.join(temp, "ours-%d" % count)
            prepare_ours(work, count)
            ours_env = dict(base, LOCALAPPDATA=os.path.join(work, "save"), QUARRELWICK_BENCHMARK=str(args.frames))
            peer_env = dict(base, BUNNYMARK_N=str(count), BUNNYMARK_FRAMES=str(args.frames), BUNNYMARK_IMAGE=image)
            ours, peer = [], []
            for _ in range(args.runs):
                ours.append(run([args.game], work, ours_env, 300))
                peer.append(run(["love", os.path.join(HERE, "love")], HERE, peer_env, 300))
            rows.append((count, statistics.median(ours), statistics.median(peer)))
            print("N=%d ours %s peer %s" % (count, ours, peer), file=sys.stderr, flush=True)

    print("| sprites | ours (ms/frame) | LÖVE 11.4 (ms/frame) | ours ÷ LÖVE |")
    print("|---|---|---|---|")
    for count, ours, peer in rows:
        print("| {:,} | {:.2f} | {:.2f} | {:.2f} |".format(count, ours, peer, ours / peer))


if __name__ == "__main__":
    main()
