#!/usr/bin/env python3
"""Takes screenshots of the running game under Xvfb and writes them as PNG files (standard library only).

    python3 tools/screenshot.py [--binary build/release/quarrelwick] [--seconds 3] [--out docs/splash.png]
                                [--keys ctrl+i] [--after 1]
    python3 tools/screenshot.py --shot 1.2:docs/splash.png --shot 6:docs/mainmenu.png

Each --shot is taken that many seconds after the game started, all from one run; without any, one shot is taken
after --seconds into --out.

With --keys, the key combinations are pressed one after another through the X test extension once the game has
drawn for --seconds; the single shot is then taken --after seconds later (ctrl+i opens the in-game editor).

The game runs from the repository root (it reads Data/ and Source/Shaders/ there) with its save folder in a
temporary directory. Xvfb keeps its screen in a file (-fbdir), which is read once the game has drawn a while.
The game is then asked to quit with SIGTERM, which SDL turns into a quit event.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xsession import XInput, XServer, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "quarrelwick"))
    parser.add_argument("--seconds", type=float, default=3.0, help="how long the game draws before the shot")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "splash.png"))
    parser.add_argument("--shot", action="append", default=[], metavar="SECONDS:PATH",
                        help="a screenshot that many seconds after the start; may be repeated")
    parser.add_argument("--keys", default="", help="comma-separated key combinations to press, such as ctrl+i")
    parser.add_argument("--after", type=float, default=1.0, help="how long the game draws after the keys")
    args = parser.parse_args()
    shots = sorted((float(when), path) for when, path in (shot.split(":", 1) for shot in args.shot))
    if not shots:
        shots = [(args.seconds + (args.after if args.keys else 0.0), args.out)]
    keys = [combo for combo in args.keys.split(",") if combo]
    if not os.access(args.binary, os.X_OK):
        raise SystemExit("no game at %s: build it first (./run.sh builds build/release/quarrelwick)" % args.binary)

    scratch = tempfile.mkdtemp(prefix="quarrelwick-shot-")
    server = XServer(scratch)
    game = None
    try:
        env = dict(os.environ, DISPLAY=server.display, SDL_VIDEO_X11_FORCE_EGL="1", SDL_AUDIODRIVER="dummy",
                   LOCALAPPDATA=os.path.join(scratch, "save"))
        env.pop("SDL_VIDEODRIVER", None)
        os.makedirs(env["LOCALAPPDATA"])
        game = subprocess.Popen([os.path.abspath(args.binary)], cwd=ROOT, env=env, stdout=subprocess.DEVNULL)
        started = time.monotonic()
        for when, path in shots:
            if keys and when >= args.seconds:
                time.sleep(max(0.0, started + args.seconds - time.monotonic()))
                with XInput(server.display) as x:
                    for combo in keys:
                        x.key(combo)
                keys = []
            time.sleep(max(0.0, started + when - time.monotonic()))
            if game.poll() is not None:
                raise SystemExit("the game stopped early (exit %d); see Trace.log" % game.returncode)
            width, height, rows = server.frame()
            write_png(path, width, height, rows)
            print("wrote %s (%d x %d)" % (path, width, height))
    finally:
        if game and game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(timeout=20)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
