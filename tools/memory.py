#!/usr/bin/env python3
"""Measures the game's resident memory under Xvfb: on the splash screen, at the main menu and a few seconds into
each wave of a run that Wick plays by himself (made untouchable, so the run reaches the last wave), and prints a
table of the resident set (VmRSS, split into anonymous memory and mapped files) and its peak so far
(VmHWM).

    python3 tools/memory.py [--binary build/release/quarrelwick] [--into 5]

Measure the Release game (./run.sh builds it): a sanitised build keeps shadow memory of its own.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

from xsession import XInput, XServer, game_workspace, start_game, stop_game

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WAVES = ["1", "2", "3", "3B", "4", "5", "5B"]


def memory_of(pid):
    """VmRSS, its part in the process's own memory (RssAnon: heaps, the GL driver's buffers) and in mapped files
    (RssFile: mostly the libraries, the software renderer's among them), and VmHWM, all in MB."""
    figures = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "VmHWM"):
                figures[key] = int(value.split()[0]) / 1024.0
    return figures["VmRSS"], figures["RssAnon"], figures["RssFile"], figures["VmHWM"]


def wait_for_line(trace, line, game, timeout):
    """Waits until the trace has the line; false when the game ended or the time ran out first."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and game.poll() is None:
        try:
            with open(trace, errors="replace") as log:
                if line in log.read().splitlines():
                    return True
        except FileNotFoundError:
            pass
        time.sleep(0.1)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "quarrelwick"))
    parser.add_argument("--into", type=float, default=5.0, help="seconds into each wave before measuring")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        raise SystemExit("no game at %s: build it first (./run.sh builds build/release/quarrelwick)" % args.binary)

    scratch = tempfile.mkdtemp(prefix="quarrelwick-memory-")
    work = game_workspace(scratch, ROOT, autopilot=True)
    server = XServer(scratch)
    game = None
    rows = []
    try:
        game = start_game(args.binary, server, scratch, work)
        trace = os.path.join(work, "Trace.log")
        with XInput(server.display) as x:
            x.focus("Quarrelwick")
            moments = [("splash screen", "QW: scene SplashScreen", 1.0), ("main menu", "QW: scene MainMenu", 1.0)]
            for label, line, after in moments:
                if not wait_for_line(trace, line, game, 60):
                    raise SystemExit("the game never traced %r" % line)
                time.sleep(after)
                rows.append((label, *memory_of(game.pid)))
            # A run straight from the menu, with Wick untouchable.
            x.key("ctrl+r")
            x.key("ctrl+g")
            for wave in WAVES:
                if not wait_for_line(trace, "QW: wave " + wave, game, 180):
                    break
                time.sleep(args.into)
                if game.poll() is not None:
                    break
                rows.append(("wave " + wave, *memory_of(game.pid)))
    finally:
        stop_game(game)
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    print("| moment | resident (MB) | of it anonymous | of it files | peak so far (MB) |")
    print("|---|---|---|---|---|")
    for label, rss, anonymous, files, peak in rows:
        print("| %s | %.1f | %.1f | %.1f | %.1f |" % (label, rss, anonymous, files, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())
