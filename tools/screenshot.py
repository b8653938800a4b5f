#!/usr/bin/env python3
"""Takes screenshots of the running game under Xvfb and writes them as PNG files (standard library only).

    python3 tools/screenshot.py [--binary build/release/quarrelwick] [--seconds 3] [--out docs/splash.png]
                                [--keys ctrl+i] [--after 1] [--autopilot]
    python3 tools/screenshot.py --shot 1.2:docs/splash.png --shot 6:docs/mainmenu.png
    python3 tools/screenshot.py --autopilot --seconds "QW: scene MainMenu+1" --keys ctrl+r,ctrl+g \
                                --shot "QW: wave 3+6:docs/wave.png"
    python3 tools/screenshot.py --click "QW: scene MainMenu+1@640,316" --shot "QW: scene Tutorial+6:docs/t.png"

Each --shot is taken at its moment, in the order given, all from one run; without any, one shot is taken after
--seconds into --out. A moment is a number of seconds after the game started, or a line of the game's Trace.log
and the seconds after it ("QW: wave 3+6": six seconds after the third wave began).

With --keys, the key combinations are pressed one after another through the X test extension at the moment
--seconds; the single shot is then taken --after seconds later (ctrl+i opens the in-game editor, ctrl+r starts
a run, ctrl+g makes Wick untouchable). Each --click presses the left mouse button at a window pixel at its
moment, as a person does (about 100 ms), the clicks in the order given, after the keys and before the shots.
With --autopilot, Wick plays by himself; with --novice, as a newcomer would (slower, so a wave's
enemies stay on screen longer).

The game runs in a temporary folder that links to the repository's Data/ and Source/Shaders/ (it reads both
relative to its working directory), with its save folder there too, so its Trace.log and settings stay out of
the repository. Xvfb keeps its screen in a file (-fbdir), which is read once the game has drawn a while.
The game is then asked to quit with SIGTERM, which SDL turns into a quit event.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

from xsession import XInput, XServer, game_workspace, start_game, stop_game, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def game_died(game):
    """Ends the script with the exit code of a game that stopped before its shots: a signal's number as the shell
    gives it (128 + n), and 1 for a game that quit cleanly too early."""
    code = game.returncode
    print("the game stopped early (exit %d)" % code, file=sys.stderr)
    sys.exit(128 - code if code < 0 else code or 1)


def wait_until(moment, started, trace, game):
    """Sleeps until the moment: seconds after the start, or "<trace line>+<seconds>". Ends the script with the
    game's exit code as soon as the game is found stopped: a dead game never writes the awaited line."""
    def check_alive():
        if game.poll() is not None:
            game_died(game)

    try:
        deadline = started + float(moment)
        line = None
    except ValueError:
        line, _, delay = moment.rpartition("+")
    while line is not None:
        check_alive()
        try:
            with open(trace, errors="replace") as log:
                if line in log.read().splitlines():
                    break
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    if line is not None:
        deadline = time.monotonic() + float(delay)
    while time.monotonic() < deadline:
        check_alive()
        time.sleep(min(0.1, max(0.0, deadline - time.monotonic())))
    check_alive()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "quarrelwick"))
    parser.add_argument("--seconds", default="3", help="when the keys are pressed, or the single shot taken")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "splash.png"))
    parser.add_argument("--shot", action="append", default=[], metavar="MOMENT:PATH",
                        help="a screenshot at that moment; may be repeated")
    parser.add_argument("--keys", default="", help="comma-separated key combinations to press, such as ctrl+i")
    parser.add_argument("--after", type=float, default=1.0, help="how long the game draws after the keys")
    parser.add_argument("--autopilot", action="store_true", help="Wick plays by himself")
    parser.add_argument("--novice", action="store_true",
                        help="Wick plays by himself as a newcomer: slower, so more enemies stay on screen")
    parser.add_argument("--click", action="append", default=[], metavar="MOMENT@X,Y",
                        help="a left click at window pixel X,Y at that moment; may be repeated")
    args = parser.parse_args()
    shots = [tuple(shot.rsplit(":", 1)) for shot in args.shot]
    keys = [combo for combo in args.keys.split(",") if combo]
    clicks = []
    for click in args.click:
        moment, _, point = click.rpartition("@")
        x, _, y = point.partition(",")
        clicks.append((moment, int(x), int(y)))
    # Without --shot, one shot: at --seconds, or --after seconds after the keys.
    single = not shots
    if single:
        shots = [(args.seconds, args.out)]
    if not os.access(args.binary, os.X_OK):
        raise SystemExit("no game at %s: build it first (./run.sh builds build/release/quarrelwick)" % args.binary)

    scratch = tempfile.mkdtemp(prefix="quarrelwick-shot-")
    work = game_workspace(scratch, ROOT, args.autopilot)
    if args.novice:
        open(os.path.join(work, "qw_novice.flag"), "w").close()
    server = XServer(scratch)
    game = None
    try:
        game = start_game(args.binary, server, scratch, work)
        started = time.monotonic()
        trace = os.path.join(work, "Trace.log")
        # With no window manager nothing focuses the window, and the game pauses a run in a window without focus.
        with XInput(server.display) as x:
            if not x.focus("Quarrelwick", alive=lambda: game.poll() is None) and game.poll() is not None:
                game_died(game)
            if keys:
                wait_until(args.seconds, started, trace, game)
                for combo in keys:
                    x.key(combo)
                pressed = time.monotonic()
            for moment, px, py in clicks:
                wait_until(moment, started, trace, game)
                x.move(px, py)
                x.button(1, True)
                time.sleep(0.1)
                x.button(1, False)
        for when, path in shots:
            if single and keys:
                wait_until(str(pressed + args.after - started), started, trace, game)
            else:
                wait_until(when, started, trace, game)
            width, height, rows = server.frame()
            write_png(path, width, height, rows)
            print("wrote %s (%d x %d)" % (path, width, height))
    finally:
        stop_game(game)
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
