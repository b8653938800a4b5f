#!/usr/bin/env python3
"""The automated play-through checks: the real game under its own Xvfb, driven by real key presses and mouse
clicks, judged by its Trace.log checkpoints and saved files. Run one with

    python3 tests/playthrough/checks.py --game build/test/tests/playthrough/game/quarrelwick --source . boot

(ctest runs each as playthrough.<name>; the game is the optimised build that tests/playthrough/CMakeLists.txt
makes beside the test build.) QW_CHECK_KEEP=1 keeps a check's folder, with its Trace.log and screen.

Waits are for trace lines, with timeouts well above the design's limits so that a loaded machine does not fail
a check; the measured times are printed against those limits.
"""
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from collections import Counter

import harness
from xsession import write_png

# Generous timeouts: a check fails on these, and reports the design's targets beside what it measured.
BOOT_TIMEOUT = 60.0
STEP_TIMEOUT = 30.0
EXIT_TIMEOUT = 30.0
SCANCODE_Q = 20  # SDL_SCANCODE_Q


def measured(what, seconds, target):
    verdict = "within" if seconds <= target else "OVER"
    print("%s: %.2f s (%s the %.0f s target)" % (what, seconds, verdict, target))


def boot_to_menu(game):
    game.start()
    game.wait_for(game.scene("MainMenu"), BOOT_TIMEOUT, "main menu")
    return game.elapsed()


def non_blank(frame):
    """Whether the frame shows something: more than a few percent of sampled pixels differ from the commonest."""
    width, height, rows = frame
    counts = {}
    samples = 0
    for y in range(0, height, 8):
        row = rows[y]
        for x in range(0, width, 8):
            colour = row[3 * x:3 * x + 3]
            counts[colour] = counts.get(colour, 0) + 1
            samples += 1
    return samples - max(counts.values()) > samples * 0.05 and len(counts) > 16


def check_boot(binary, source):
    """The game starts, shows its splash and reaches the main menu, with no script failing on the way."""
    with harness.Game("boot", binary, source) as game:
        seconds = boot_to_menu(game)
        measured("boot to the main menu", seconds, 5.0)
        game.wait_frames(5)
        if not non_blank(game.screen()):
            game.fail("the main menu's screen is blank")
        game.quit()


def quit_through_verdix(game):
    """Main menu → Quit → Yes; returns the seconds from the click on Yes to the game's exit."""
    game.click("MainMenu", "MainButtons", "Quit", to="Verdix")
    # Yes fades the screen out before the game ends.
    game.click("Verdix", "VerdixButtons", "Yes", then=r"^Loading in LUA File: as_fadeOut$")
    clicked = game.pressed_at
    code, _ = game.wait_exit(EXIT_TIMEOUT)
    seconds = time.monotonic() - clicked
    if code != 0:
        game.fail("the game exited with %d" % code)
    game.finish()
    return seconds


def check_quit(binary, source):
    """Quit, then Yes in the question: the game ends by itself with exit code 0."""
    with harness.Game("quit", binary, source) as game:
        boot_to_menu(game)
        measured("quit after Yes", quit_through_verdix(game), 2.0)


def check_options_back(binary, source):
    """Options, then Back at its centre, which lies over the main menu's Quit: the main menu comes and stays,
    with no quit question."""
    with harness.Game("options_back", binary, source) as game:
        boot_to_menu(game)
        game.click("MainMenu", "MainButtons", "Options", to="Options")
        game.click("Options", "OptionsButtons", "Back", to="MainMenu")
        game.wait_frames(30)
        if game.seen(game.scene("Verdix")):
            game.fail("Back also pressed Quit beneath it: the quit question opened")
        game.quit()


def check_fullscreen(binary, source):
    """Full screen saved in the settings stays the choice across two runs in which the player opens Options (whose
    full-screen switch lies under the main menu's Options) and goes back: the game saves it again at each exit.
    Xvfb has no window manager to resize the window, so the saved choice is what shows it."""
    choice = {"Fullscreen": True}
    for run in ("first", "second"):
        with harness.Game("fullscreen", binary, source) as game:
            game.save_json("sys_PlatformSystem.json", choice)
            boot_to_menu(game)
            game.click("MainMenu", "MainButtons", "Options", to="Options")
            game.click("Options", "OptionsButtons", "Back", to="MainMenu")
            game.quit()
            choice = game.saved_json("sys_PlatformSystem.json")
            if choice.get("Fullscreen") is not True:
                game.fail("the %s run saved %r: full screen was lost" % (run, choice))


def check_menus(binary, source):
    """Music one step down in Options, Attack rebound to Q in Controls, back to the main menu and quit: the saved
    settings hold both."""
    with harness.Game("menus", binary, source) as game:
        boot_to_menu(game)
        game.click("MainMenu", "MainButtons", "Options", to="Options")
        game.click("Options", "volumeButton_Music", "-")
        game.click("Options", "OptionsButtons", "Controls", to="Controls")
        game.click("Controls", "rebind__Attack", "Attack", then=r"^Building Object From File: entity$")
        game.key("q")
        # The popup says "Rebound!" and takes itself away a second later; buttons ignore the mouse until then.
        game.wait_for(r"^Loading in LUA File: as_delete$", STEP_TIMEOUT, "the rebind's success")
        game.wait_seconds(1.5, 15)
        game.click("Controls", "ControlsButtons", "Back", to="Options")
        game.click("Options", "OptionsButtons", "Back", to="MainMenu")
        quit_through_verdix(game)
        music = game.saved_json("sys_AudioSystem.json").get("Music")
        if not isinstance(music, float) or abs(music - 0.95) > 1e-6:
            game.fail("saved Music volume is %r, not 0.95" % music)
        attack = game.saved_json("sys_InputSystem.json").get("Attack", {}).get("Key")
        if attack != SCANCODE_Q:
            game.fail("saved Attack key is %r, not %d (Q)" % (attack, SCANCODE_Q))


SCANCODE_LSHIFT = 225  # SDL_SCANCODE_LSHIFT, Dash's default


def check_rebind_escape(binary, source):
    """Controls → Dash → Escape: the popup closes, the game stays on Controls, and neither a later key nor a later
    click becomes Dash's binding: the saved settings keep left Shift."""
    with harness.Game("rebind_escape", binary, source) as game:
        boot_to_menu(game)
        game.click("MainMenu", "MainButtons", "Options", to="Options")
        game.click("Options", "OptionsButtons", "Controls", to="Controls")
        game.click("Controls", "rebind__Dash", "Dash", then=r"^Building Object From File: entity$")
        game.wait_frames(5)
        game.mark()
        game.key("Escape")
        game.wait_seconds(0.5, 20)
        if game.seen_lately(game.scene("Options")):
            game.fail("Escape on the rebind popup left Controls")
        # A key, then a click away from every row.
        game.key("p")
        game.input.move(*harness.pixel(300.0, -190.0))
        game.press()
        game.wait_frames(10)
        game.click("Controls", "ControlsButtons", "Back", to="Options")
        game.click("Options", "OptionsButtons", "Back", to="MainMenu")
        quit_through_verdix(game)
        dash = game.saved_json("sys_InputSystem.json").get("Dash", {}).get("Key")
        if dash != SCANCODE_LSHIFT:
            game.fail("saved Dash key is %r, not %d (left Shift)" % (dash, SCANCODE_LSHIFT))


# Two clicks on a menu button 120 and 300 ms apart do what one click does: the second lands on the next screen,
# on a button that lies where the first was, and must not press it. A click 600 ms later is a click of its own.
DOUBLE_CLICK_GAPS = (0.12, 0.3)
SECOND_CLICK_GAP = 0.6


def check_double_click(binary, source):
    """Double-clicks on the main menu's Options (the full-screen switch lies under it), on Options' Back (Quit lies
    under it) and on the pause menu's Options (the Effects "-" lies under it) change nothing on the next screen;
    the same two clicks 600 ms apart press the button under the second."""
    with harness.Game("double_click", binary, source) as game:
        game.save_json("sys_PlatformSystem.json", {"Fullscreen": True})
        game.save_json("sys_AudioSystem.json", {"Music": 1.0, "Sfx": 0.7, "Master": 1.0})
        boot_to_menu(game)

        def fullscreen():
            return game.saved_json("sys_PlatformSystem.json").get("Fullscreen")

        def effects():
            return round(game.saved_json("sys_AudioSystem.json").get("Sfx"), 4)

        # Main menu's Options; leaving Options writes the settings.
        for gap in DOUBLE_CLICK_GAPS + (SECOND_CLICK_GAP,):
            game.double_click("MainMenu", "MainButtons", "Options", gap, to="Options")
            game.wait_frames(10)
            game.click("Options", "OptionsButtons", "Back", to="MainMenu")
            expected = gap == SECOND_CLICK_GAP
            if (fullscreen() is False) != expected:
                game.fail("two clicks on Options %.0f ms apart left full screen %r" % (gap * 1000, fullscreen()))

        # Options' Back, over the main menu's Quit.
        for gap in DOUBLE_CLICK_GAPS + (SECOND_CLICK_GAP,):
            game.click("MainMenu", "MainButtons", "Options", to="Options")
            game.double_click("Options", "OptionsButtons", "Back", gap, to="MainMenu")
            game.wait_seconds(0.5, 20)
            asked = game.seen_lately(game.scene("Verdix"))
            if asked != (gap == SECOND_CLICK_GAP):
                game.fail("two clicks on Back %.0f ms apart %s the quit question" %
                          (gap * 1000, "opened" if asked else "did not open"))
        game.click("Verdix", "VerdixButtons", "No", to="MainMenu")

        # The pause menu's Options, over the Effects "-".
        start_run(game)
        for gap in DOUBLE_CLICK_GAPS + (SECOND_CLICK_GAP,):
            game.mark()
            game.key("Escape")
            game.wait_for(game.scene("Pause"), STEP_TIMEOUT, "the pause menu")
            game.double_click("Pause", "PauseButtons", "Options", gap, to="Options")
            game.wait_frames(10)
            game.click("Options", "OptionsButtons", "Back", to="Pause")
            lowered = effects() < 0.7
            if lowered != (gap == SECOND_CLICK_GAP):
                game.fail("two clicks on the pause menu's Options %.0f ms apart left Effects at %r" %
                          (gap * 1000, effects()))
            game.click("Pause", "PauseButtons", "Resume")
            game.wait_frames(10)
        game.quit()


def start_run(game, name="TEST"):
    """Main menu → Play → the name typed → Begin: the game scene starts."""
    game.click("MainMenu", "MainButtons", "Play", to="EnterName")
    game.type(name)
    game.click("EnterName", "EnterNameButtons", "Begin", to="MVP", timeout=BOOT_TIMEOUT)


def still(game, seconds=1.0, within=None):
    """Whether the screen stays the same for that long, and at least a few frames; with within, whether it comes
    to rest like that within so many seconds (a menu may fade in first)."""
    deadline = time.monotonic() + (within or 0.0)
    first = game.server.pixels()
    began = time.monotonic()
    while True:
        game.wait_frames(1)
        now = game.server.pixels()
        if now != first:
            if time.monotonic() > deadline:
                return False
            first, began = now, time.monotonic()
        elif time.monotonic() - began >= seconds:
            game.wait_frames(5)
            if game.server.pixels() == first:
                return True


def check_pause(binary, source):
    """Escape in a run brings up the pause menu and freezes the game; Resume lets it go on; Main Menu and Yes
    leave the run for the main menu."""
    with harness.Game("pause", binary, source) as game:
        boot_to_menu(game)
        start_run(game)
        if still(game):
            game.fail("the game scene does not move before the pause")
        game.mark()
        game.key("Escape")
        game.wait_for(game.scene("Pause"), STEP_TIMEOUT, "the pause menu")
        if not still(game, within=5.0):
            game.fail("the game scene moves under the pause menu")
        # Nothing traces the pause menu's end: after one click on Resume the game moves again.
        game.click("Pause", "PauseButtons", "Resume")
        game.wait_frames(10)
        if still(game):
            game.fail("the game scene did not go on after Resume")
        game.mark()
        game.key("Escape")
        game.wait_for(game.scene("Pause"), STEP_TIMEOUT, "the pause menu again")
        game.click("Pause", "PauseButtons", "Main Menu", to="Verdix")
        game.click("Verdix", "VerdixButtons", "Yes", to="MainMenu")
        game.quit()


def high_scores_continue(game):
    """The Continue button the engine adds to the high-score table after a run: 0.2 x 0.05 of the table
    entity's scale, 185 units below its centre."""
    width, height = harness.scene_entity_scale(game.data, "HighScores", "HighScores")
    return (0.0, -185.0, abs(width) * 0.2, abs(height) * 0.05)


def save_on_board(game):
    """After "run end": the breakdown, then Save on the high-score table; returns when Save was pressed."""
    game.wait_for(game.scene("ScoreBreakdown"), STEP_TIMEOUT, "the score breakdown")
    game.click("ScoreBreakdown", "BreakdownContinue", "Continue", to="HighScores", timeout=120.0)
    save = harness.archetype_buttons(game.data, "SaveScore")[("SaveScore", "Save")]
    game.wait_frames(10)
    game.click("HighScores", "SaveScore", "Save", rect=save)
    return game.pressed_at


def board_to_main_menu(game, outcome):
    """From the high-score table after a run: its Continue, the result scene and back to the main menu."""
    game.click("HighScores", "HighScores", "Continue", to=outcome, rect=high_scores_continue(game), timeout=120.0)
    game.click(outcome, outcome + "Back", "Main Menu", to="MainMenu", timeout=120.0)


def saved_to_main_menu(game, outcome, saved=None):
    """After "run end": the breakdown, Save on the high-score table, the result scene and back to the main menu.
    With saved (a function of the game), the table's Continue waits until saved says the run is in the file, and
    fails when that does not come."""
    save_on_board(game)
    deadline = time.monotonic() + STEP_TIMEOUT * game.patience
    while saved is not None and not saved(game):
        if time.monotonic() > deadline:
            game.fail("the run was not saved: %r" % score_rows(game))
        game.wait_frames(2)
    board_to_main_menu(game, outcome)


def end_of_run(game, outcome, name):
    """After "run end": the breakdown, the high-score table with the run saved under its name, and the result
    scene; returns the score saved."""
    saved_to_main_menu(game, outcome)
    quit_through_verdix(game)
    entries = saved_scores(game)
    if name not in entries:
        game.fail("sys_HighScores.json holds no %s: %r" % (name, entries))
    return entries[name]


def saved_scores(game):
    """{name: best score} of sys_HighScores.json, whatever its layout of name and score pairs."""
    found = {}

    def walk(node):
        if isinstance(node, dict):
            names = [v for k, v in node.items() if k.lower() == "name" and isinstance(v, str)]
            scores = [v for k, v in node.items() if k.lower() == "score" and isinstance(v, int)]
            if names and scores:
                found[names[0]] = max(scores[0], found.get(names[0], scores[0]))
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    walk(game.saved_json("sys_HighScores.json"))
    return found


RUN_END = r"^QW: run end (win|lose) score=(\d+)$"


def play_out(game, outcome, name, began):
    """Waits for the run's end, which must be a win or a lose as outcome says, then goes on through the
    breakdown and the high-score table to the result scene."""
    end = game.wait_for(RUN_END, 600.0, "the run's end")
    game.log("the run lasted %.0f s" % (game.elapsed() - began))
    if end.group(1) != outcome:
        game.fail("the run ended with a %s" % end.group(1))
    saved = end_of_run(game, outcome.capitalize(), name)
    # The run traces the score its breakdown ends on: the kills, the time bonus and, on a win, 1000 for each heart
    # left and 5000 for the win. A breakdown that left a line out would save another score.
    if saved != int(end.group(2)):
        game.fail("saved score %d is not the run's %s" % (saved, end.group(2)))


def check_loss(binary, source):
    """A run with no input: Wick stands still until the soot snuffs him out; the run ends lost, its breakdown
    and the high-score table follow, the score is saved under TEST, and the Lose scene comes last."""
    with harness.Game("loss", binary, source) as game:
        boot_to_menu(game)
        start_run(game, "TEST")
        play_out(game, "lose", "TEST", game.elapsed())


def score_rows(game):
    """The rows of sys_HighScores.json as (name, score), in the file's order."""
    return [(row.get("name"), row.get("score")) for row in game.saved_json("sys_HighScores.json")["highScores"]]


def check_escape_scores(binary, source):
    """A lost run whose score ranks fourth, left by Escape alone: on the breakdown Escape shows it all and goes on
    to the high-score table, on the save dialog it saves the run (the file holds it while the game still runs),
    then it goes on to the Lose scene. The exit's write adds no second row."""
    table = [("Ann", 900000), ("Bob", 800000), ("Cid", 700000)] + [("P%d" % n, n) for n in range(7, 0, -1)]
    with harness.Game("escape_scores", binary, source) as game:
        game.save_json("sys_HighScores.json", {"highScores": [{"name": n, "score": s} for n, s in table]})
        boot_to_menu(game)
        start_run(game, "ESC")
        end = game.wait_for(RUN_END, 600.0, "the run's end")
        score = int(end.group(2))
        game.wait_for(game.scene("ScoreBreakdown"), STEP_TIMEOUT, "the score breakdown")

        def left_for_menu():
            return game.find(game.scene("MainMenu"), game.cursor)[1] is not None

        game.settle()
        # The breakdown starts typing a moment after the scene shows; Escape before that does nothing yet.
        for _ in range(10):
            game.key("Escape")
            game.wait_seconds(1.0, 10)
            if game.find(game.scene("HighScores"), game.cursor)[1] or left_for_menu():
                break
        if left_for_menu():
            game.fail("Escape on the breakdown left the run for the main menu")
        game.wait_for(game.scene("HighScores"), STEP_TIMEOUT, "the high-score table after Escape")
        game.settle()
        game.key("Escape")
        deadline = time.monotonic() + STEP_TIMEOUT
        while ("ESC", score) not in score_rows(game):
            if time.monotonic() > deadline or left_for_menu():
                game.fail("Escape on the save dialog did not save %d: %r" % (score, score_rows(game)))
            game.wait_frames(2)
        expected = table[:3] + [("ESC", score)] + table[3:9]
        if score_rows(game) != expected:
            game.fail("the table saved on entry is %r, not %r" % (score_rows(game), expected))
        game.settle()
        game.key("Escape")
        game.wait_for(game.scene("Lose"), STEP_TIMEOUT, "the Lose scene after Escape on the table")
        game.click("Lose", "LoseBack", "Main Menu", to="MainMenu", timeout=120.0)
        quit_through_verdix(game)
        if score_rows(game) != expected:
            game.fail("the table written at exit is %r, not %r" % (score_rows(game), expected))


# A stretch without a frame this long is a hang, not a slow frame: a game waiting out another's lock stood still
# for half a minute, a loaded machine's slowest frame or scene load takes a second or two.
FREEZE_BOUND = 10.0
# The line a save traces when another game holds the table's lock past the short wait.
LOCK_BUSY_LINE = r"^Could not lock sys_HighScores\.json, not writing it now: another game holds it$"
# Another game, as far as the table is concerned: a process that takes the table's lock (as the game does, an
# advisory flock on its lock file), then, told to on its standard input, replaces the table by rename as a game
# writes it, and lets the lock go.
LOCK_HOLDER = r"""
import fcntl, json, os, sys, tempfile
folder = sys.argv[1]
lock = os.open(os.path.join(folder, "sys_HighScores.json.lock"), os.O_RDWR | os.O_CREAT, 0o666)
fcntl.flock(lock, fcntl.LOCK_EX)
print("held", flush=True)
for line in sys.stdin:
    order = json.loads(line)
    if "table" in order:
        descriptor, temporary = tempfile.mkstemp(dir=folder, prefix=".another-game-")
        os.fchmod(descriptor, 0o644)
        with os.fdopen(descriptor, "w") as written:
            json.dump(order["table"], written)
            written.flush()
            os.fsync(written.fileno())
        os.rename(temporary, os.path.join(folder, "sys_HighScores.json"))
        print("replaced", flush=True)
    elif order.get("release"):
        fcntl.flock(lock, fcntl.LOCK_UN)
        print("released", flush=True)
"""


class LockHolder:
    """Another game on the same save folder, holding the high-score table's lock until told otherwise."""

    def __init__(self, game):
        self.game = game
        self.process = subprocess.Popen([sys.executable, "-c", LOCK_HOLDER, game.saved], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self._answer("held")

    def _answer(self, expected):
        answer = self.process.stdout.readline().strip()
        if answer != expected:
            self.game.fail("the other game's stand-in said %r, not %r" % (answer, expected))

    def _order(self, order, expected):
        self.process.stdin.write(json.dumps(order) + "\n")
        self.process.stdin.flush()
        self._answer(expected)

    def replace(self, rows):
        self._order({"table": table_of(rows)}, "replaced")

    def release(self):
        self._order({"release": True}, "released")

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


def table_of(rows):
    return {"highScores": [{"name": name, "score": score} for name, score in rows]}


def table_bytes(game):
    with open(os.path.join(game.saved, "sys_HighScores.json"), "rb") as table:
        return table.read()


def leftover_temporaries(game):
    return sorted(name for name in os.listdir(game.saved) if name.startswith("sys_HighScores.json.tmp"))


def longest_still(game, what, since):
    """Prints the longest stretch without a frame since then; the FreezeWatch has already failed the check on one
    past the bound."""
    seconds = game.watch.longest(since)
    print("longest stretch without a frame %s: %.2f s (a hang past %.0f s)" % (what, seconds, FREEZE_BOUND))
    if seconds > FREEZE_BOUND * game.patience:
        game.fail("the game stood still %.1f s %s" % (seconds, what))


# The line the board adds between its title and its first row when a run it saved was not written: UI units of its
# middle height and of the stretches left and right of the middle where its letters stand and no row's do.
BOARD_NOTICE_Y = 136.0
BOARD_NOTICE_REACH = 6.0
BOARD_NOTICE_SPANS = ((-110.0, -45.0), (45.0, 110.0))


def board_notice_shown(game):
    """Whether the board shows its line that the score was not written: the board's light text colour on both
    sides of its middle, where neither the title nor the score column reaches."""
    top = harness.pixel(0.0, BOARD_NOTICE_Y + BOARD_NOTICE_REACH)[1]
    bottom = harness.pixel(0.0, BOARD_NOTICE_Y - BOARD_NOTICE_REACH)[1]
    band = game.server.pixels(top, bottom)
    stride = harness.WIDTH * 4
    for left, right in BOARD_NOTICE_SPANS:
        x0, x1 = harness.pixel(left, 0.0)[0], harness.pixel(right, 0.0)[0]
        lit = 0
        for y in range(bottom - top):
            row = band[y * stride:(y + 1) * stride]
            for x in range(x0, x1):
                # Xvfb keeps its pixels as blue, green, red, unused.
                blue, green, red = row[4 * x:4 * x + 3]
                if red > 150 and green > 110 and blue < 150:
                    lit += 1
        if lit < 100:
            return False
    return True


@contextlib.contextmanager
def locked_table(game, rows, which):
    """The table seeded with rows and its lock held by another game (closed when the block ends) while this game
    boots to the main menu, which must come without a freeze; gives the table's bytes as seeded and the holder."""
    game.save_json("sys_HighScores.json", table_of(rows))
    seeded = table_bytes(game)
    holder = LockHolder(game)
    try:
        launched = time.monotonic()
        boot_to_menu(game)
        longest_still(game, "from the launch to the main menu" + which, launched)
        yield seeded, holder
    finally:
        holder.close()


def check_locked_scores(binary, source):
    """Another game holds the high-score table's lock throughout the start and a lost run's Save: the game stands
    still at neither, writes nothing over the table (byte for byte as it was), traces that it did not and says so
    on the board. The other game then replaces the table with a row of its own and lets the lock go; the exit
    writes the run, merged with that row, every row once. A second game started and quit under a lock held all
    along stands still at neither and leaves the table as it was. No temporary file is left behind."""
    seed = [("Ann", 90000), ("Bob", 50000), ("Cid", 100)]
    other = ("other", 777)
    with harness.Game("locked_scores", binary, source, freeze_bound=FREEZE_BOUND) as game, \
            locked_table(game, seed, "") as (seeded, holder):
        start_run(game, "bee")
        end = game.wait_for(RUN_END, 600.0, "the run's end")
        if end.group(1) != "lose":
            game.fail("a run with no input ended with a %s" % end.group(1))
        score = int(end.group(2))
        saving = save_on_board(game)
        game.wait_for(LOCK_BUSY_LINE, STEP_TIMEOUT, "line saying the save found the table's lock held")
        # The board's Continue comes only after the save's wait for the lock, well after the click: a person
        # clicks it once it has been on screen a moment, as it takes no press before.
        game.wait_seconds(harness.NEW_BUTTON_SECONDS, harness.NEW_BUTTON_FRAMES)
        if table_bytes(game) != seeded:
            game.fail("the save wrote the table while another game held its lock: %r" % score_rows(game))
        deadline = time.monotonic() + STEP_TIMEOUT * game.patience
        while not board_notice_shown(game):
            if time.monotonic() > deadline:
                write_png(os.path.join(game.scratch, "board.png"), *game.screen())
                game.fail("the board does not say the score could not be written")
            game.wait_frames(2)
        game.wait_frames(20)
        longest_still(game, "around the Save", saving)
        if table_bytes(game) != seeded:
            game.fail("the table changed after the save while another game held its lock: %r" %
                      score_rows(game))

        holder.replace(seed + [other])
        holder.release()
        board_to_main_menu(game, "Lose")
        quitting = time.monotonic()
        measured("quit after Yes, the run written", quit_through_verdix(game), 2.0)
        longest_still(game, "while quitting", quitting)
        expected = Counter(seed + [other, ("bee", score)])
        written = Counter(score_rows(game))
        if written != expected:
            game.fail("the table written at exit is %r, not the rows %r once each" %
                      (score_rows(game), sorted(expected)))
        if leftover_temporaries(game):
            game.fail("temporary files left in the save folder: %r" % leftover_temporaries(game))

    with harness.Game("locked_scores", binary, source, freeze_bound=FREEZE_BOUND) as game, \
            locked_table(game, seed + [other], ", the second game") as (seeded, _):
        quitting = time.monotonic()
        measured("quit after Yes, the lock held", quit_through_verdix(game), 2.0)
        longest_still(game, "while quitting, the second game", quitting)
        if table_bytes(game) != seeded:
            game.fail("the exit wrote the table while another game held its lock: %r" % score_rows(game))
        if leftover_temporaries(game):
            game.fail("temporary files left in the save folder: %r" % leftover_temporaries(game))


# Moments of the name field's blink at which Enter begins a run with nothing typed: the cursor drawn or not, and
# how long after it turned, as the screen shows it.
BLINK_MOMENTS = ((True, 0.0), (False, 0.0), (True, 0.2), (False, 0.2))
# The cursor is drawn and hidden half a second each of the game's clock, which never runs ahead of the wall's: two
# looks at the screen closer than that, less a slow frame, see every turn between them.
BLINK_GAP = 0.4
# How often the screen is looked at while the blink is timed: the screen file, not the trace, which a loaded
# machine reads too slowly for it.
BLINK_LOOK = 0.005


def name_cursor_box(game):
    """The window pixels (x0, y0, x1, y1) around the name field's cursor with nothing typed: the field's text
    starts at its offset from the "Selection" entity, left-aligned and centred on its line."""
    with open(os.path.join(game.data, "scn_EnterName.json")) as source:
        container = json.load(source)["scene"]["container"]
    for item in container:
        body = item.get("entity", item)
        if body.get("name") == "Selection":
            components = body["components"]
            position = components["transform"]["position"]
            text = components["uiObject"]["children"][0]["uiWindow"]["children"][0]["uiText"]
            x, y = harness.pixel(position[0] + text["posOffset"][0], position[1] + text["posOffset"][1])
            reach = round(text["size"] * harness.UNIT_PIXELS)
            return x - 4, y - reach, x + reach // 2, y + reach
    game.fail("no Selection in scn_EnterName.json")


def name_cursor_drawn(band, box, dimmed=1.0):
    """Whether the name field's light cursor shows on its dark panel in the band of the screen's rows around it,
    whose light a fade-out has dimmed to that share."""
    stride = harness.WIDTH * 4
    x0, y0, x1, y1 = box
    light = 0
    for y in range(0, y1 - y0):
        row = band[y * stride:(y + 1) * stride]
        for x in range(x0, x1):
            if min(row[4 * x:4 * x + 3]) >= 160 * dimmed:
                light += 1
    return light >= 20


def band_light(band):
    """The blue of every sixteenth pixel of every fourth row of the band, summed: it falls as a scene fades out to
    black. The cursor stands between the pixels looked at."""
    stride = harness.WIDTH * 4
    return sum(sum(band[y * stride:(y + 1) * stride:64]) for y in range(0, len(band) // stride, 4))


def enter_at_blink(game, box, drawn, after):
    """On the name screen with nothing typed, presses Enter that many seconds after the cursor turned drawn (or
    hidden), as the screen shows it. Returns whether the screen is sure the cursor was so when the game took the
    key. The run's fade-out shows that the key was taken; if every look from the cursor's turn to that frame saw it
    the same, each within BLINK_GAP of the one before, it did not turn in between."""
    game.settle()
    game.mark()
    deadline = time.monotonic() + STEP_TIMEOUT * game.patience
    otherwise = False
    while True:
        looked = time.monotonic()
        if name_cursor_drawn(game.server.pixels(box[1], box[3]), box) != drawn:
            otherwise = True
        elif otherwise:
            break
        if looked > deadline:
            game.fail("the name field's cursor never turned %s" % ("on" if drawn else "off"))
        time.sleep(BLINK_LOOK)
    turned = last = looked
    steady, longest, pressed = True, 0.0, None
    while True:
        time.sleep(BLINK_LOOK)
        looked = time.monotonic()
        if looked > deadline:
            game.fail("Enter on the name screen did not begin the run")
        band = game.server.pixels(box[1], box[3])
        longest, last = max(longest, looked - last), looked
        if pressed is None:
            steady = steady and name_cursor_drawn(band, box) == drawn
            if looked - turned >= after:
                light = band_light(band)
                game.input.key_down("Return", settle=False)
                pressed = time.monotonic()
            continue
        dimmed = band_light(band) / light
        steady = steady and name_cursor_drawn(band, box, min(1.0, dimmed)) == drawn
        if dimmed < 0.97:
            break
    game.input.key_up("Return")
    sure = steady and longest < BLINK_GAP
    game.log("Enter %.1f s after the cursor turned %s; the run's fade showed %.2f s later, the cursor %s all along "
             "(looks at most %.2f s apart)%s" % (after, "on" if drawn else "off", looked - pressed,
                                                  "the same" if steady else "not", longest,
                                                  "" if sure else ": not sure"))
    return sure


def check_nameless_runs(binary, source):
    """Runs begun by Enter with no name typed, at moments of the cursor's blink when it is drawn and when it is
    not (read from the screen), each standing still until it is lost, against a table of five rows it cannot
    beat: each run has the name "pVum", is offered a place and saved (the file holds it while the game still
    runs), and the table written at exit holds every run. A press whose moment the screen could not be sure of
    still counts as a run, and one more of its kind is played, twice at most."""
    table = [("R%d" % n, 900000) for n in range(1, 6)]
    with harness.Game("nameless_runs", binary, source) as game:
        game.save_json("sys_HighScores.json", {"highScores": [{"name": n, "score": s} for n, s in table]})
        box = name_cursor_box(game)
        boot_to_menu(game)
        expected = list(table)
        moments = list(BLINK_MOMENTS)
        sure = {True: 0, False: 0}
        spare = 2
        while moments:
            drawn, after = moments.pop(0)
            game.click("MainMenu", "MainButtons", "Play", to="EnterName")
            if enter_at_blink(game, box, drawn, after):
                sure[drawn] += 1
            elif spare:
                spare -= 1
                moments.append((drawn, 0.0))
            moment = "Enter %.1f s after the cursor turned %s" % (after, "on" if drawn else "off")
            game.wait_for(game.scene("MVP"), BOOT_TIMEOUT, "the run")
            end = game.wait_for(RUN_END, 600.0, "the run's end")
            if end.group(1) != "lose":
                game.fail("a run with no input ended with a %s" % end.group(1))
            game.log("%s: the run of %s is to be saved as pVum" % (moment, end.group(2)))
            expected.append(("pVum", int(end.group(2))))
            saved_to_main_menu(game, "Lose", lambda played: sorted(score_rows(played)) == sorted(expected))
        quit_through_verdix(game)
        if sorted(score_rows(game)) != sorted(expected):
            game.fail("the table written at exit is %r, not %r" % (score_rows(game), expected))
        if not sure[True] or not sure[False]:
            game.fail("Enter was surely taken %d times with the cursor drawn and %d with it hidden: both are needed"
                      % (sure[True], sure[False]))


TUTORIAL_STEPS = ("greeting", "move", "dash", "attack", "timeStop", "kronoStrike", "end")


def check_tutorial(binary, source):
    """The autopilot plays the tutorial at 2.5 times speed (Ctrl+F): every step is done, in order, and the portal
    leads back to the main menu."""
    with harness.Game("tutorial", binary, source, autopilot=True) as game:
        boot_to_menu(game)
        game.click("MainMenu", "MainButtons", "Tutorial", to="Tutorial", timeout=120.0)
        began = game.elapsed()
        game.key("ctrl+f")  # the game clock at 2.5 times
        for step in TUTORIAL_STEPS:
            game.wait_for(r"^QW: tutorial %s done$" % step, 600.0, "the tutorial's %s step" % step)
            game.log("tutorial step %s done" % step)
        game.wait_for(game.scene("MainMenu"), STEP_TIMEOUT, "the main menu after the tutorial")
        measured("tutorial to the main menu", game.elapsed() - began, 150.0)
        if game.seen(RUN_END):
            game.fail("the tutorial ended a run")
        game.quit()


class Hands:
    """A person at the keyboard and mouse of the tutorial: keys held for a while, the pointer placed relative to
    Wick (the camera keeps him at the centre of the screen) and buttons pressed for about 100 ms."""

    PIXELS_PER_UNIT = harness.WIDTH / 480.0  # the view is 480 u wide

    def __init__(self, game):
        self.game = game

    def wait(self, seconds):
        """Waits that many seconds of the game's clock, which runs slower than the wall's when frames come
        slower than ten a second (a frame advances it at most 0.1 s)."""
        passed = 0.0
        last, frames = time.monotonic(), self.game.frames
        while passed < seconds:
            self.game.wait_frames(1)
            now = time.monotonic()
            passed += min(now - last, 0.1 * (self.game.frames - frames))
            last, frames = now, self.game.frames

    def hold(self, keys, seconds):
        for key in keys:
            self.game.input.key_down(key)
        self.wait(seconds)
        for key in reversed(keys):
            self.game.input.key_up(key)

    def aim(self, dx, dy, distance=60.0):
        """The pointer distance units from Wick in the direction (dx, dy), y up."""
        length = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        x = harness.WIDTH / 2 + dx / length * distance * self.PIXELS_PER_UNIT
        y = harness.HEIGHT / 2 - dy / length * distance * self.PIXELS_PER_UNIT
        self.game.input.move(x, y)

    def press(self, button=1):
        self.game.input.button(button, True, settle=False)
        time.sleep(0.1)
        self.game.input.button(button, False)

    def sighting(self, looks_like, nearest=False, bottom=540):
        """Where on screen, in units from Wick, the pixels of a colour are (their middle, or the nearest of
        them): a person's glance, from every other pixel above the dialogue box (or the bottom row given), right
        of the HUD and off Wick himself. None when fewer than two are seen."""
        raw = self.game.server.pixels()
        stride = harness.WIDTH * 4
        found = []
        for y in range(0, bottom, 2):
            row = raw[y * stride:(y + 1) * stride]
            for x in range(230 if y < 60 else 80, harness.WIDTH, 2):
                # Xvfb keeps its pixels as blue, green, red, unused.
                if looks_like(row[4 * x + 2], row[4 * x + 1], row[4 * x]):
                    seen = ((x - harness.WIDTH / 2) / self.PIXELS_PER_UNIT,
                            (harness.HEIGHT / 2 - y) / self.PIXELS_PER_UNIT)
                    # Not Wick's own flame, a little off the middle while the camera catches up with him.
                    if seen[0] ** 2 + seen[1] ** 2 > 18.0 ** 2:
                        found.append(seen)
        if len(found) < 2:
            return None
        if nearest:
            return min(found, key=lambda p: p[0] * p[0] + p[1] * p[1])
        return (sum(p[0] for p in found) / len(found), sum(p[1] for p in found) / len(found))

    def walls_seen(self, step=4):
        """Where on screen, in units from Wick, the walls seen above the dialogue box are (their middle), and how
        many of the pixels looked at were wall."""
        raw = self.game.server.pixels()
        stride = harness.WIDTH * 4
        sum_x = sum_y = 0.0
        count = 0
        for y in range(0, 540, step):
            row = raw[y * stride:(y + 1) * stride]
            for x in range(230 if y < 60 else 80, harness.WIDTH, step):
                if wall(row[4 * x + 2], row[4 * x + 1], row[4 * x]):
                    sum_x += (x - harness.WIDTH / 2) / self.PIXELS_PER_UNIT
                    sum_y += (harness.HEIGHT / 2 - y) / self.PIXELS_PER_UNIT
                    count += 1
        if count == 0:
            return None, 0
        return (sum_x / count, sum_y / count), count

    def towards_middle(self, seconds=0.3):
        """A walk towards the middle of the courtyard, where the dummy stands, as a person finds it: away from the
        walls in sight. With none in sight, Wick is in the courtyard's lower half, the dummy above the view."""
        middle, count = self.walls_seen()
        if middle is None or count < 200:
            self.walk_towards(0.0, 1.0, seconds)
        else:
            self.walk_towards(-middle[0], -middle[1], seconds)

    def walk_towards(self, dx, dy, seconds):
        """Holds the walking keys nearest the direction for that long."""
        keys = []
        length = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        if dx / length > 0.38:
            keys.append("d")
        elif dx / length < -0.38:
            keys.append("a")
        if dy / length > 0.38:
            keys.append("w")
        elif dy / length < -0.38:
            keys.append("s")
        self.hold(keys, seconds)

    def shot(self, name):
        """With QW_CHECK_SHOTS set, keeps the screen as <name>.png in the check's folder (with QW_CHECK_KEEP)."""
        if os.environ.get("QW_CHECK_SHOTS"):
            write_png(os.path.join(self.game.scratch, name + ".png"), *self.game.screen())

    def done(self, step):
        return self.game.seen(r"^QW: tutorial %s done$" % step)

    def until(self, step, attempt, timeout):
        """Repeats the attempt until the step's checkpoint shows; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while not self.done(step):
            if time.monotonic() > deadline:
                self.shot("failed-" + step)
                self.game.fail("the tutorial's %s step was not passed within %.0f s" % (step, timeout))
            attempt()
        self.game.log("tutorial step %s done" % step)


def soot(r, g, b):
    """The crimson chasers and the orange bombers as a person tells them from the grey floor."""
    return r > 130 and g < 140 and b < 70 and r > g + 60


def crimson(r, g, b):
    """The chasers and the dummy's red mark, and not the candles burning in the courtyard's corners, whose
    flicker dims them to the orange of a bomber's shade: red with little green."""
    return r > 130 and b < 70 and g < 0.45 * r


def wall(r, g, b):
    """The courtyard's walls and what lies beyond them: violet-grey stone, where the floor is a warm grey."""
    return b > r + 3 and b > g + 5 and r < 130


def ranger(r, g, b):
    """The violet ranger."""
    return b > 120 and b > r + 25 and b > g + 70 and r > 70


def greyed_ranger(r, g, b):
    """The ranger while time stands still: the grey that spreads from Wick leaves a trace of its violet. Darker
    greyed violets are left out: the walls' stones are of that tint in full colour."""
    return b > r + 4 and b > g + 10 and b - r < 30 and r > 80


def ranger_any_time(r, g, b):
    return ranger(r, g, b) or greyed_ranger(r, g, b)


def portal(r, g, b):
    """The exit portal's ring of dawn light."""
    return r > 240 and 195 < g < 232 and 90 < b < 150


TUTORIAL_STEPS = ("move", "dash", "attack", "timeStop", "kronoStrike")


def check_tutorial_fair(game, source):
    """Every step of the tutorial began with at least three hearts, and no enemy ever stood where Tallow's box
    hides it: the box's size comes from its archetype, where it stood and the view from the game's sightings."""
    began_pattern = r"^Tutorial: step (\S+) under way with (\d+) hearts$"
    game.find(began_pattern)  # takes in the lines written so far
    began = re.compile(began_pattern)
    steps = set()
    for line in game.lines:
        match = began.match(line)
        if match is not None:
            steps.add(match.group(1))
            if int(match.group(2)) < 3:
                game.fail("a step of the tutorial began below three hearts: %s" % line)
    for step in TUTORIAL_STEPS:
        if step not in steps:
            game.fail("the tutorial's %s step did not say with how many hearts it began" % step)
    with open(os.path.join(source, "Data", "ent_DialogueBox.json")) as archetype:
        scale = json.load(archetype)["entity"]["components"]["transform"]["scale"]
    sighting = re.compile(r"^Tutorial: sight box (\S+),(\S+) view (\S+),(\S+) zoom (\S+) enemies((?: \S+,\S+)+)$")
    samples = 0
    for line in game.lines:
        match = sighting.match(line)
        if match is None:
            continue
        samples += 1
        box_x, box_y, view_x, view_y, zoom = (float(match.group(i)) for i in range(1, 6))
        # The UI is 405 units high, the view 2 x zoom world units.
        per_unit = zoom / 202.5
        for pair in match.group(6).split():
            x, y = (float(v) for v in pair.split(","))
            ui_x, ui_y = (x - view_x) / per_unit, (y - view_y) / per_unit
            if abs(ui_x - box_x) < scale[0] / 2 and abs(ui_y - box_y) < scale[1] / 2:
                game.fail("an enemy stood behind the dialogue box: %s" % line)
    if samples == 0:
        game.fail("no sighting of the tutorial's enemies while Tallow's box was up")
    game.log("%d sightings, no enemy behind the box" % samples)


def check_tutorial_keys(binary, source):
    """The tutorial played with real keys and mouse as a person would, without the autopilot: any key after the
    greeting, WASD to walk, Shift to dash, clicks to break the dummy and the two chasers, Space and a walk up to
    the frozen ranger, right clicks for Krono Strike, and a walk into the portal."""
    with harness.Game("tutorial_keys", binary, source) as game:
        boot_to_menu(game)
        game.click("MainMenu", "MainButtons", "Tutorial", to="Tutorial", timeout=120.0)
        hands = Hands(game)

        hands.until("greeting", lambda: (hands.wait(1.0), game.key("Return")), 60.0)
        hands.until("move", lambda: (hands.hold(["d"], 1.5), hands.hold(["a"], 1.5)), 60.0)

        def dash():
            hands.aim(1.0, 0.0)
            game.key("shift")
            hands.wait(1.1)
        hands.until("dash", dash, 60.0)

        # The dummy (its red mark) and then the two crimson chasers: walk up to the nearest and swing at it. After
        # a few swings at the dummy, a step away from it, which stands up again, to meet the chasers in the open.
        # The chasers come to Wick within a few seconds of the dummy breaking; while none does, the dummy still
        # stands, and he goes back to it.
        swings = []
        waited = []

        def attack():
            seen = hands.sighting(crimson, nearest=True)
            if len(swings) > 9 and len(waited) >= 30:
                del swings[:], waited[:]
            if seen is None:
                if len(swings) < 9:
                    hands.towards_middle()
                else:
                    waited.append(1)
                    hands.wait(0.2)
                return
            distance = (seen[0] ** 2 + seen[1] ** 2) ** 0.5
            if len(swings) == 9:
                swings.append(0)
                hands.walk_towards(-seen[0], -seen[1], 1.0)
            elif distance <= 26.0:
                swings.append(1)
                del waited[:]
                hands.aim(*seen)
                hands.press()
                hands.wait(0.25)
            elif len(swings) < 9:
                hands.walk_towards(seen[0], seen[1], min(0.3, (distance - 18.0) / 110.0))
            else:
                waited.append(1)
                hands.wait(0.2)
        hands.until("attack", attack, 120.0)
        hands.shot("attack")

        # The ranger, violet, comes once Tallow has spoken: close in, stop time, walk up to it and strike it. With
        # time stopped the screen turns grey, and the ranger is told by what is left of its colour. A ranger out
        # of sight (Wick in a corner, the ranger behind the box or off the screen) is looked for from the middle
        # of the courtyard, where the dummy stands.
        def stop_and_strike():
            seen = hands.sighting(ranger)
            if seen is None:
                dummy = hands.sighting(crimson)
                if dummy is None:
                    hands.towards_middle()
                elif (dummy[0] ** 2 + dummy[1] ** 2) ** 0.5 > 40.0:
                    hands.walk_towards(dummy[0], dummy[1], 0.3)
                else:
                    hands.wait(0.5)
                return
            distance = (seen[0] ** 2 + seen[1] ** 2) ** 0.5
            if distance > 110.0:
                hands.walk_towards(seen[0], seen[1], min(0.3, (distance - 100.0) / 110.0))
                return
            game.key("space")
            hands.wait(0.3)
            began = time.monotonic()
            while time.monotonic() - began < 3.0:
                # The nearest of its pixels: close up, much of it is hidden by the clear space kept round Wick.
                seen = hands.sighting(ranger_any_time, nearest=True)
                if seen is None:
                    break
                distance = (seen[0] ** 2 + seen[1] ** 2) ** 0.5
                if distance < 30.0:
                    hands.aim(*seen)
                    hands.press()
                    hands.wait(0.15)
                    hands.walk_towards(seen[0], seen[1], 0.1)
                else:
                    hands.walk_towards(seen[0], seen[1], min(0.3, (distance - 20.0) / 110.0))
            hands.wait(2.0)
        hands.until("timeStop", stop_and_strike, 240.0)
        hands.shot("timeStop")

        # The crowd closes in: Krono Strike whenever it is ready, and the sword at the nearest of them (the
        # crimson chasers, the orange bomber).
        def strike():
            hands.press(3)
            began = time.monotonic()
            while time.monotonic() - began < 2.0:
                seen = hands.sighting(soot, nearest=True)
                if seen is not None and (seen[0] ** 2 + seen[1] ** 2) ** 0.5 < 34.0:
                    hands.aim(*seen)
                    hands.press()
                hands.wait(0.2)
        hands.until("kronoStrike", strike, 240.0)
        hands.shot("kronoStrike")

        # The portal, a ring of dawn light, opens 100 u from Wick towards the middle, above Tallow's box: walk into
        # it. Lost from sight (Wick fell to the wave that comes to those who linger, and wandered), it is looked for
        # towards the middle, on the whole screen once the box has gone.
        def to_portal():
            seen = hands.sighting(portal, bottom=harness.HEIGHT)
            if seen is None:
                hands.towards_middle()
                return
            hands.walk_towards(seen[0], seen[1], 0.15)
        # As long as the steps before it: on a loaded machine the game draws few frames a second, and its clock's
        # step is capped, so the walk takes longer in real time.
        hands.until("end", to_portal, 240.0)
        game.wait_for(game.scene("MainMenu"), STEP_TIMEOUT, "the main menu after the tutorial")
        if game.seen(r"^Tutorial: Wick fell"):
            game.log("Wick fell at least once on the way")
        check_tutorial_fair(game, source)
        game.quit()


WAVES = ("1", "2", "3", "3B", "4", "5", "5B")


def check_win(binary, source):
    """The autopilot, untouchable (Ctrl+G), clears the five waves and their reinforcements, steps into the
    portal and wins; the breakdown ends on the run's score with its health and win bonuses, that score is saved,
    and the Win scene comes last."""
    with harness.Game("win", binary, source, autopilot=True) as game:
        boot_to_menu(game)
        start_run(game, "WIN")
        began = game.elapsed()
        game.key("ctrl+g")
        for wave in WAVES:
            game.wait_for(r"^QW: wave %s$" % wave, 600.0, "wave %s" % wave)
            game.log("wave %s" % wave)
        play_out(game, "win", "WIN", began)


def check_failed_start(binary, source):
    """A start that cannot succeed (no save folder can be made, the first scene is missing or cut short) stops in
    order, says why on standard error and exits with a non-zero status, so that whoever started it can tell."""

    def save_folder_is_a_file(game):
        open(os.path.join(game.save_root, "Quarrelwick"), "w").close()
        return {}

    def no_home(game):
        return {"HOME": "/proc/nonexistent", "LOCALAPPDATA": None, "XDG_DATA_HOME": None}

    def splash(text):
        def damage(game):
            # A folder of links to the game's data, the splash scene replaced (or left out when text is None).
            data = os.path.join(game.work, "Data")
            os.remove(data)
            os.makedirs(data)
            for name in os.listdir(game.data):
                if name != "scn_SplashScreen.json":
                    os.symlink(os.path.join(game.data, name), os.path.join(data, name))
            if text is not None:
                with open(os.path.join(game.data, "scn_SplashScreen.json")) as original:
                    whole = original.read()
                with open(os.path.join(data, "scn_SplashScreen.json"), "w") as cut:
                    cut.write(text(whole))
            return {}
        return damage

    cases = [
        ("the save folder's place is a file", save_folder_is_a_file, "Failed to Create Save Folder"),
        ("no home folder", no_home, "Failed to Create Save Folder"),
        ("the splash scene missing", splash(None), "Could Not Load Scene: SplashScreen"),
        ("the splash scene cut short", splash(lambda whole: whole[:len(whole) // 2]),
         "Could Not Load Scene: SplashScreen"),
    ]
    for what, prepare, reason in cases:
        with harness.Game("failed_start", binary, source) as game:
            status, errors = game.run_to_exit(prepare(game))
            print("%s: exit status %d, %r" % (what, status, errors.strip()))
            if status != 1:
                game.fail("%s: exit status %d, not 1" % (what, status))
            if "Quarrelwick could not start: " not in errors or reason not in errors:
                game.fail("%s: standard error does not say why (%r)" % (what, errors))


# The editor's "Debug" window over the whole game window, so that its widgets stand where the layout puts them.
EDITOR_LAYOUT = "[Window][Debug]\nPos=0,0\nSize=1280,720\nCollapsed=0\n"
# Window pixels of the editor's widgets with that layout, the Scene Editor ticked as it starts.
SCENE_FILES_LIST = (100, 370)
SCENE_FILE_MVP = (100, 479)  # the sixth entry of the open "Scene Files" list
BUILD_SCENE = (339, 370)
# In the "SceneFileBuild" modal: its entity editor's "Build Entity", with ent_CandleProp.json chosen first.
BUILD_ENTITY = (787, 461)
# In the "New From File" modal over it: the Transform header, then the Position's x field below it.
TRANSFORM_HEADER = (560, 358)
POSITION_X = (555, 381)
FINISH_ENTITY = (544, 496)
# Back in the "SceneFileBuild" modal: the waiting scene's "Save Scene", then "Cancel".
SAVE_BUILT_SCENE = (484, 553)
CANCEL_BUILD = (470, 576)
# Where the check places the candle, in world units.
CANDLE_PLACE = (200.0, 100.0)


def editor_click(game, point):
    """A click on an editor widget: the pointer comes to rest on it first, as ImGui sees hovering a frame late."""
    game.input.move(*point)
    game.wait_frames(3)
    game.press()
    game.wait_frames(4)


def scene_container(path):
    with open(path) as source:
        return json.load(source)["scene"]["container"]


def flame(r, g, b):
    """A candle's flame, orange to gold, as it stands out from the grey floor."""
    return r > 200 and 90 < g < 220 and b < 110 and r > g + 30


def candle_sighting(game, place):
    """Where on screen, in world units from Wick (the camera keeps him at the centre of the screen), the flame of
    a candle near that place is: the middle of the flame's pixels within 22 units of it; None when fewer than 20
    are seen."""
    raw = game.server.pixels()
    stride = harness.WIDTH * 4
    scale = Hands.PIXELS_PER_UNIT
    centre_x, centre_y = harness.WIDTH / 2 + place[0] * scale, harness.HEIGHT / 2 - place[1] * scale
    reach = 22 * scale
    found = []
    for y in range(max(0, int(centre_y - reach)), min(harness.HEIGHT, int(centre_y + reach))):
        row = raw[y * stride:(y + 1) * stride]
        for x in range(max(0, int(centre_x - reach)), min(harness.WIDTH, int(centre_x + reach))):
            # Xvfb keeps its pixels as blue, green, red, unused.
            if flame(row[4 * x + 2], row[4 * x + 1], row[4 * x]):
                found.append(((x - harness.WIDTH / 2) / scale, (harness.HEIGHT / 2 - y) / scale))
    if len(found) < 20:
        return None
    return (sum(p[0] for p in found) / len(found), sum(p[1] for p in found) / len(found))


def hud_icons_drawn(game, places):
    """Which HUD icon places (in UI units) show an icon: its light glyph fills the middle of its dark square."""
    raw = game.server.pixels()
    stride = harness.WIDTH * 4
    shown = []
    for place in places:
        x0, y0 = harness.pixel(*place)
        bright = 0
        for y in range(y0 - 12, y0 + 13):
            for x in range(max(0, x0 - 12), x0 + 13):
                if max(raw[y * stride + 4 * x:y * stride + 4 * x + 3]) >= 150:
                    bright += 1
        shown.append(bright >= 50)
    return shown


def check_editor_save(binary, source):
    """Over the main menu: Ctrl+I, Build Scene scn_MVP.json, a CandleProp built from its archetype file and placed
    at (200, 100), Finish Entity, then Save Scene while the scene waits and Cancel, as a designer editing the
    level's file leaves the menu as it was. The saved level keeps its walls where they stood, its HUD icons with
    their places and actions, and has the new candle at (200, 100); the next start plays a run of it in which the
    candle burns there and the four icons show, up to its first wave."""
    data = os.path.join(source, "Data")
    kept = tempfile.mkdtemp(prefix="quarrelwick-editor-save-")
    try:
        with harness.Game("editor_save", binary, source, data=data) as game:
            with open(os.path.join(game.work, "imgui.ini"), "w") as layout:
                layout.write(EDITOR_LAYOUT)
            boot_to_menu(game)
            game.settle()
            game.key("ctrl+i")
            game.wait_frames(5)
            editor_click(game, SCENE_FILES_LIST)
            editor_click(game, SCENE_FILE_MVP)
            game.mark()
            editor_click(game, BUILD_SCENE)
            game.wait_for(r"^Building Object From File: scene$", STEP_TIMEOUT, "the scene built from scn_MVP.json")
            # The scene's own candles read the archetype too: only a line after them is the click's.
            game.mark()
            editor_click(game, BUILD_ENTITY)
            game.wait_for(r"^Loading Entity Archetype: ent_CandleProp.json$", STEP_TIMEOUT, "the candle built")
            editor_click(game, TRANSFORM_HEADER)
            editor_click(game, POSITION_X)
            game.key("ctrl+a")
            game.type("%g" % CANDLE_PLACE[0])
            game.key("Tab")
            game.wait_frames(3)
            game.key("ctrl+a")
            game.type("%g" % CANDLE_PLACE[1])
            game.key("Return")
            game.wait_frames(3)
            editor_click(game, FINISH_ENTITY)
            game.mark()
            editor_click(game, SAVE_BUILT_SCENE)
            # Written only once no question stands in the way.
            game.wait_for(r"^Serilzation of File: MVP\.json$", STEP_TIMEOUT, "the save of MVP")
            game.wait_frames(5)
            editor_click(game, CANCEL_BUILD)
            game.wait_frames(5)
            if game.seen_lately(r"^QW: scene MVP$"):
                game.fail("the level went live over the main menu")
            game.quit()
            shutil.copytree(os.path.join(game.work, "Data"), os.path.join(kept, "Data"))

        saved = scene_container(os.path.join(kept, "Data", "scn_MVP.json"))
        original = scene_container(os.path.join(data, "scn_MVP.json"))

        def walls(container):
            return [item["entity"]["components"] for item in container
                    if item.get("entity", {}).get("name") == "Wall"]

        def huds(container):
            """Each HUD icon's place and its cooldown's arguments, as a reference or as a whole entity carries
            them (an entity the run has changed beyond what a reference can say is saved whole)."""
            icons = []
            for item in container:
                if item.get("entityFile") == "HudAbility":
                    place, actions = item.get("location", [])[:2], item.get("actions", [])
                elif item.get("entity", {}).get("name") == "HudAbility":
                    components = item["entity"]["components"]
                    place = components["transform"]["position"][:2]
                    actions = components.get("actionList", [])
                else:
                    continue
                cooldowns = [action["action"].get("constructor") for action in actions
                             if action["action"].get("script") == "lerpCooldown"]
                icons.append((place, cooldowns))
            return icons

        problems = []
        if walls(saved) != walls(original):
            problems.append("the walls changed: %r" % walls(saved))
        if huds(saved) != huds(original):
            problems.append("the HUD's icons changed: %r" % huds(saved))
        placed = [item for item in saved[len(original):] if item.get("entityFile") == "CandleProp" or
                  item.get("entity", {}).get("name") == "CandleProp"]
        if len(placed) != 1:
            problems.append("%d new candles saved, not one" % len(placed))
        else:
            location = placed[0].get("location") or \
                placed[0].get("entity", {}).get("components", {}).get("transform", {}).get("position")
            if not location or location[:2] != list(CANDLE_PLACE):
                problems.append("the new candle is saved at %r, not (200, 100)" % (location,))
        if problems:
            raise harness.CheckFailed("editor_save: " + "; ".join(problems))

        with harness.Game("editor_save", binary, source, data=os.path.join(kept, "Data")) as game:
            boot_to_menu(game)
            start_run(game)
            game.settle()
            # Wick stands at the origin as the run begins; no other candle is that near him.
            seen = candle_sighting(game, CANDLE_PLACE)
            if seen is None:
                game.fail("no candle burns at (200, 100) in the run")
            game.log("the new candle's flame seen at (%.1f, %.1f)" % seen)
            # The flame sits in the top half of the candle's 24 units.
            if abs(seen[0] - CANDLE_PLACE[0]) > 6 or not CANDLE_PLACE[1] <= seen[1] <= CANDLE_PLACE[1] + 12:
                game.fail("the new candle burns at (%.1f, %.1f), not at (200, 100)" % seen)
            places = [tuple(item["location"][:2]) for item in original if item.get("entityFile") == "HudAbility"]
            shown = hud_icons_drawn(game, places)
            if len(places) != 4 or not all(shown):
                game.fail("HUD icons shown at %r: %r" % (places, shown))
            game.wait_for(r"^QW: wave 1$", 120.0, "the first wave")
            game.quit()
    finally:
        if os.environ.get("QW_CHECK_KEEP"):
            sys.stderr.write("kept %s\n" % kept)
        else:
            shutil.rmtree(kept, ignore_errors=True)


# Appended to a copy of us_animate.lua, which only the main menu's candles and Wick run: on its first update each
# asks for a script from standard input, through loadfile() and, guarded, dofile(), and traces what came back.
STDIN_PROBE = """
local animateUpdate = update
local probed = false
function update(dt)
    animateUpdate(dt)
    if probed then
        return
    end
    probed = true
    local chunk, message = loadfile()
    trace("QW: stdin loadfile " .. type(chunk) .. ": " .. tostring(message))
    local ran, problem = pcall(dofile)
    trace("QW: stdin dofile " .. (ran and "ran" or "raised") .. ": " .. tostring(problem))
end
"""
STDIN_REFUSED = r"^Refused File That Is Not a Regular File: stdin$"


def check_stdin_scripts(binary, source):
    """A game whose standard input is an open pipe that nothing writes to, with a main-menu script calling
    loadfile() and dofile() with no file name, which would read standard input: both are refused (the trace says
    so, loadfile gives nil and a message, dofile raises), the menu goes on drawing, and Quit ends the game with
    status 0."""
    with harness.Game("stdin_scripts", binary, source, data=os.path.join(source, "Data"), silent_stdin=True,
                      allowed=STDIN_REFUSED, freeze_bound=FREEZE_BOUND) as game:
        with open(os.path.join(game.work, "Data", "script", "us_animate.lua"), "a") as script:
            script.write(STDIN_PROBE)
        launched = time.monotonic()
        boot_to_menu(game)
        loaded = game.wait_for(r"^QW: stdin loadfile (\w+): (.*)$", STEP_TIMEOUT, "loadfile()'s answer")
        if loaded.group(1) != "nil" or loaded.group(2) == "nil":
            game.fail("loadfile() with no file name gave %s and %s, not nil and a message" % loaded.groups())
        done = game.wait_for(r"^QW: stdin dofile (\w+): (.*)$", STEP_TIMEOUT, "dofile()'s end")
        if done.group(1) != "raised":
            game.fail("dofile() with no file name ran what it read: %s" % done.group(2))
        if not game.seen(STDIN_REFUSED):
            game.fail("the trace does not say standard input was refused")
        game.wait_frames(30)
        longest_still(game, "from the launch to the menu's scripts asking for standard input and on", launched)
        measured("quit after Yes", quit_through_verdix(game), 2.0)


CHECKS = {
    "editor_save": check_editor_save,
    "boot": check_boot,
    "failed_start": check_failed_start,
    "loss": check_loss,
    "escape_scores": check_escape_scores,
    "locked_scores": check_locked_scores,
    "stdin_scripts": check_stdin_scripts,
    "nameless_runs": check_nameless_runs,
    "tutorial": check_tutorial,
    "tutorial_keys": check_tutorial_keys,
    "win": check_win,
    "menus": check_menus,
    "options_back": check_options_back,
    "fullscreen": check_fullscreen,
    "pause": check_pause,
    "rebind_escape": check_rebind_escape,
    "double_click": check_double_click,
    "quit": check_quit,
}

if __name__ == "__main__":
    sys.exit(harness.main(CHECKS))
