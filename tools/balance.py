#!/usr/bin/env python3
"""The difficulty figures: the two autopilots play whole runs with fixed seeds, several at once, each game under
an Xvfb of its own, and the table of wave reached, win or loss and run time per run is printed with a summary.

    python3 tools/balance.py --game build/release/quarrelwick

"autopilot" is Wick's own autopilot (qw_autopilot.flag), "novice" the newcomer (qw_novice.flag); run i of each
plays with seed i (qw_seed.flag), so the same command replays the same enemy places, shots and teleports. Runs are
played in real time as a person would, without god mode; a run takes up to five minutes.

With --benchmark each game also times its frames unpaced (the game's own --benchmark figures), presenting through
GLX as a player's game on X11 does, and the table gives the mean frame time of the run's heaviest stretch (its
busiest 120 frames, which a single long frame such as a scene load can carry) and of the stretch with the highest
median frame time (the heaviest run of ordinary frames) beside the whole run's mean:

    python3 tools/balance.py --pilots autopilot --runs 3 --parallel 1 --benchmark

The targets the waves are tuned for: the novice reaches wave 3 in at least 7 of 10 runs and wins at most 3; the
autopilot wins at least 8 of 10, each win within 3.5 to 5 minutes.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "playthrough"))
import checks  # noqa: E402
import harness  # noqa: E402

FLAGS = {"autopilot": "qw_autopilot.flag", "novice": "qw_novice.flag"}
WAVE = r"^QW: wave (\S+)$"
RUN_TIME = r"^QW: run time (\d+)$"
BENCHMARK_MEAN = re.compile(r"^benchmark: \d+ frames, mean ([0-9.]+) ms/frame", re.M)
BENCHMARK_HEAVIEST = re.compile(r"^benchmark: heaviest \d+ frames mean ([0-9.]+) ms/frame", re.M)
BENCHMARK_STEADY = re.compile(r"^benchmark: heaviest \d+ frames by median ([0-9.]+) ms/frame", re.M)
WAVE_ORDER = ("0", "1", "2", "3", "3B", "4", "5", "5B")
# A five-minute run drawn at three frames a second takes twenty minutes of the wall's time.
RUN_TIMEOUT = 1800.0
START_TIMEOUT = 300.0
WIN_TIME = (210, 300)
TARGETS = {"novice": "wave 3 reached in >= 7 of 10, <= 3 wins",
           "autopilot": ">= 8 wins of 10, each in 210-300 s"}

print_lock = threading.Lock()


def say(text):
    with print_lock:
        print(text, flush=True)


class Quiet(harness.Game):
    """A game whose steps are not logged: ten of them run side by side."""

    def log(self, text):
        pass


def play(binary, source, pilot, seed, benchmark=False):
    """One seeded run: {pilot, seed, wave, outcome, seconds, fps, mean, heaviest} (outcome "win", "lose" or the
    failure; mean and heaviest in ms per frame, with benchmark only)."""
    result = {"pilot": pilot, "seed": seed, "wave": "0", "outcome": "?", "seconds": None, "fps": None,
              "mean": None, "heaviest": None, "steady": None}
    try:
        with Quiet("balance-%s-%d" % (pilot, seed), binary, source) as game:
            open(os.path.join(game.work, FLAGS[pilot]), "w").close()
            with open(os.path.join(game.work, "qw_seed.flag"), "w") as flag:
                flag.write("%d\n" % seed)
            # A busy machine may take minutes to start many games at once.
            game.start()
            game.wait_for(game.scene("MainMenu"), START_TIMEOUT, "main menu")
            game.click("MainMenu", "MainButtons", "Play", to="EnterName", timeout=START_TIMEOUT)
            game.type(pilot.upper())
            game.click("EnterName", "EnterNameButtons", "Begin", to="MVP", timeout=START_TIMEOUT)
            began, frames = time.monotonic(), game.frames
            try:
                end = game.wait_for(checks.RUN_END, RUN_TIMEOUT, "the run's end")
            finally:
                # Frames drawn a second during the run: a busy machine that draws few plays a coarser game.
                result["fps"] = round((game.frames - frames) / max(1e-6, time.monotonic() - began))
                waves = [match.group(1) for line in game.lines for match in [re.match(WAVE, line)] if match]
                result["wave"] = max(waves, key=WAVE_ORDER.index) if waves else "0"
            result["outcome"] = end.group(1)
            index, timed = game.find(RUN_TIME)
            if timed:
                result["seconds"] = int(timed.group(1))
            if benchmark:
                # The figures are printed as the game shuts down.
                game.quit()
                with open(game.stdout_path, errors="replace") as output:
                    printed = output.read()
                for key, pattern in (("mean", BENCHMARK_MEAN), ("heaviest", BENCHMARK_HEAVIEST),
                                     ("steady", BENCHMARK_STEADY)):
                    found = pattern.search(printed)
                    result[key] = float(found.group(1)) if found else None
                # Where in the run the heaviest stretches fell, to find them in the game's trace, and where the
                # heaviest stretch's frames went, system by system.
                for line in printed.splitlines():
                    if line.startswith("benchmark: heaviest") or line.startswith("benchmark:     "):
                        say("%s seed %d: %s" % (pilot, seed, line))
    except harness.CheckFailed as failure:
        result["outcome"] = "error: %s" % failure
    say("%-9s seed %2d  wave %-2s  %-4s  %s  %s fps%s" % (
        pilot, seed, result["wave"], result["outcome"], clock(result["seconds"]), result["fps"],
        "  mean %s ms, heaviest %s ms, by median %s ms" % (result["mean"], result["heaviest"], result["steady"])
        if benchmark else ""))
    return result


def clock(seconds):
    return "-" if seconds is None else "%d:%02d" % (seconds // 60, seconds % 60)


def reached(result, wave):
    return WAVE_ORDER.index(result["wave"]) >= WAVE_ORDER.index(wave)


def summary(pilot, results):
    wins = [r for r in results if r["outcome"] == "win"]
    errors = [r for r in results if r["outcome"] not in ("win", "lose")]
    times = [r["seconds"] for r in wins if r["seconds"] is not None]
    in_time = [t for t in times if WIN_TIME[0] <= t <= WIN_TIME[1]]
    line = "%-9s %d runs: wave 3 reached %d, wins %d (%d within %d-%d s)" % (
        pilot, len(results), sum(reached(r, "3") for r in results), len(wins), len(in_time), *WIN_TIME)
    if times:
        line += ", win times %s-%s" % (clock(min(times)), clock(max(times)))
    if errors:
        line += ", %d failed to run" % len(errors)
    return line + "   [target: %s]" % TARGETS[pilot]


def table(results, benchmark):
    head = "| pilot | seed | wave reached | result | run time | frames/s |"
    if benchmark:
        head += " mean ms/frame | heaviest 120 frames, ms/frame | heaviest 120 frames by median, ms/frame |"
    rows = [head, "|---" * head.count(" | ") + "|---|"]
    for r in sorted(results, key=lambda r: (r["pilot"], r["seed"])):
        row = "| %s | %d | %s | %s | %s | %s |" % (r["pilot"], r["seed"], r["wave"], r["outcome"],
                                                 clock(r["seconds"]), r["fps"])
        if benchmark:
            row += " %s | %s | %s |" % (r["mean"], r["heaviest"], r["steady"])
        rows.append(row)
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "release", "quarrelwick"),
                        help="the quarrelwick executable (an optimised build)")
    parser.add_argument("--runs", type=int, default=10, help="seeded runs per autopilot (seeds first..)")
    parser.add_argument("--first-seed", type=int, default=1, help="the seed of the first run")
    parser.add_argument("--pilots", default="novice,autopilot", help="comma-separated: novice, autopilot")
    parser.add_argument("--parallel", type=int, default=10, help="games played at once")
    parser.add_argument("--benchmark", action="store_true",
                        help="time the frames unpaced and give each run's heaviest stretch (use --parallel 1)")
    args = parser.parse_args()
    if args.benchmark:
        os.environ["QUARRELWICK_BENCHMARK"] = "999999"
        harness.Game.force_egl = False
    else:
        # Each game renders in software under its Xvfb; one thread apiece keeps many games from fighting over
        # cores. Timed games keep the renderer's own thread count, as a player's game would.
        os.environ.setdefault("LP_NUM_THREADS", "1")
    pilots = [p for p in args.pilots.split(",") if p]
    for pilot in pilots:
        if pilot not in FLAGS:
            parser.error("unknown pilot %r" % pilot)
    seeds = range(args.first_seed, args.first_seed + args.runs)
    jobs = [(pilot, seed) for seed in seeds for pilot in pilots]
    # Every game plays the data as it was when the command started, whatever is edited meanwhile.
    snapshot = tempfile.mkdtemp(prefix="quarrelwick-balance-data-")
    try:
        shutil.copytree(os.path.join(ROOT, "Data"), os.path.join(snapshot, "Data"))
        os.makedirs(os.path.join(snapshot, "Source"))
        os.symlink(os.path.join(ROOT, "Source", "Shaders"), os.path.join(snapshot, "Source", "Shaders"))
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
            results = list(pool.map(lambda job: play(args.game, snapshot, *job, args.benchmark), jobs))
    finally:
        shutil.rmtree(snapshot, ignore_errors=True)
    print()
    print(table(results, args.benchmark))
    print()
    for pilot in pilots:
        print(summary(pilot, [r for r in results if r["pilot"] == pilot]))
    return 0 if all(r["outcome"] in ("win", "lose") for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
