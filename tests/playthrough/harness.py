"""Runs the real game for one play-through check: its own X server, save folder and working directory, real
input through the X test extension, and its results read from Trace.log and the saved files.

The working directory is a temporary folder with links to the repository's Data/ and Source/Shaders/ (the game
reads both relative to it) and, for the autopilot, an empty qw_autopilot.flag; Trace.log and imgui.ini land
there, so the repository stays clean. LOCALAPPDATA points at a temporary save folder.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xsession import HEIGHT, WIDTH, XInput, XServer, game_workspace  # noqa: E402

# Lines that show a script failed: the engine's "<script> <function>: <message>" for a hook that raised, the
# game's own "QW-ERR", and the engine's for a script that did not load, a hook it could not call, a transition that
# failed or a script the watchdog stopped.
FAILURE_LINES = re.compile(r"^(?:as|cs|hs|ss|us)_\S+ \w+: |QW-ERR|Script Error|Error in on[A-Z]\w*|Refused Script|"
                           r"Refused File|Transition action \S+ failed|script timed out|Could Not Load Scene")
# Sanitizer reports in the sanitized game's standard error.
SANITIZER_LINES = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:")
# Mesa's libraries, loaded by SDL when the window opens and unloaded when it quits. Whatever their caches still
# hold then is reported as leaked from an unknown module, where no suppression can name them; preloaded, they stay
# to the end and their allocations are reachable or suppressed by library name (tests/lsan.supp). The unit tests
# keep the same libraries loaded (tests/support/GraphicsLeakGuard.cpp).
PINNED_LIBRARIES = ("libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so")
# One line the engine writes every frame, after it drew the frame.
FRAME_LINE = "Render: TimeSystem"
# The game's window, which gets the keyboard focus.
WINDOW_TITLE = "Quarrelwick"
UNIT_PIXELS = WIDTH / 720.0
# A person's click holds the button about this long.
PRESS_SECONDS = 0.1
# The longest scene fade, fading in after the scene's checkpoint, and its frames when each counts 0.1 s at most;
# the transition's overlay goes a frame or two later.
FADE_SECONDS = 2.0
FADE_FRAMES = 20
# A button takes no press in its first 0.35 s on screen; a click can bring new buttons (the high-score table's
# Continue after Save), so the next click comes as a person's would, once that screen is read: this long after
# the last click, and at least these frames of at most a tenth of a second.
NEW_BUTTON_SECONDS = 0.6
NEW_BUTTON_FRAMES = 6
# A scene's checkpoint.
SCENE_LINE = re.compile(r"^QW: scene ")


class CheckFailed(Exception):
    pass


def pixel(x, y):
    """The window pixel of a point in UI units."""
    return round(WIDTH / 2 + UNIT_PIXELS * x), round(HEIGHT / 2 - UNIT_PIXELS * y)


def _label(node):
    for child in node.get("children", []):
        for kind, body in child.items():
            if kind == "uiText":
                return body.get("text", "")
    return ""


def _buttons(node, position, scale, found):
    for kind, body in node.items():
        if not isinstance(body, dict):
            continue
        if kind == "uiButton":
            offset = body.get("posOffset", [0.0, 0.0])
            size = body.get("scaleOffset", [1.0, 1.0])
            found.append((_label(body), (position[0] + offset[0], position[1] + offset[1],
                                         abs(scale[0] * size[0]), abs(scale[1] * size[1]))))
        for child in body.get("children", []):
            _buttons(child, position, scale, found)


def _entity_buttons(entity, found):
    components = entity.get("components", {})
    transform = components.get("transform", {})
    position = transform.get("position", [0.0, 0.0])
    scale = transform.get("scale", [1.0, 1.0])
    buttons = []
    for kind in ("uiObject", "uiButton", "uiWindow"):
        if kind in components:
            _buttons({kind: components[kind]}, position, scale, buttons)
    for label, rect in buttons:
        found[(entity.get("name", ""), label)] = rect


def scene_buttons(data, scene):
    """{(entity name, label): (x, y, width, height) in UI units} for every button of Data/scn_<scene>.json,
    centred on (x, y). A button's offset is from its entity's position, however deep it sits in the tree, and
    its size is the entity's scale times its own."""
    with open(os.path.join(data, "scn_%s.json" % scene)) as source:
        document = json.load(source)
    found = {}
    for item in document["scene"]["container"]:
        _entity_buttons(item.get("entity", item), found)
    return found


def archetype_buttons(data, name):
    """The same for the entity of Data/ent_<name>.json, where the game places it."""
    with open(os.path.join(data, "ent_%s.json" % name)) as source:
        document = json.load(source)
    found = {}
    _entity_buttons(document.get("entity", document), found)
    return found


def scene_entity_scale(data, scene, entity):
    """The (x, y) scale of an entity of Data/scn_<scene>.json."""
    with open(os.path.join(data, "scn_%s.json" % scene)) as source:
        document = json.load(source)
    for item in document["scene"]["container"]:
        body = item.get("entity", item)
        if body.get("name") == entity:
            return tuple(body.get("components", {}).get("transform", {}).get("scale", [1.0, 1.0])[:2])
    raise KeyError(entity)


def sanitizer_preload(binary):
    """LD_PRELOAD for the sanitized game: its AddressSanitizer runtime first, as the runtime demands, then
    PINNED_LIBRARIES, those that are installed."""
    listing = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    runtime = re.search(r"(\S*libasan\.so\S*) => (\S+)", listing)
    if not runtime:
        raise CheckFailed("%s is not linked with AddressSanitizer" % binary)
    present = [library for library in PINNED_LIBRARIES if not os.path.isabs(library) or os.path.exists(library)]
    return ":".join([runtime.group(2)] + present)


class TraceFollower:
    """Reads a game's Trace.log as it grows: each call gives the lines completed since the last, and follows the
    log when the game moves a full one to Trace.log.1 and begins a new one (unpaced frames fill 64 MB within a
    run): first the rest of the old file, then the new one from its start."""

    def __init__(self, path):
        self.path = path
        self._offset = 0
        # The log file being read (its inode), to notice when the game moves it aside.
        self._inode = None
        self._partial = b""

    def lines(self):
        try:
            with open(self.path, "rb") as trace:
                inode = os.fstat(trace.fileno()).st_ino
                chunk = b""
                if inode != self._inode:
                    chunk = self._rest_of_older_log()
                    self._offset = 0
                self._inode = inode
                trace.seek(self._offset)
                newer = trace.read()
        except FileNotFoundError:
            return []
        self._offset += len(newer)
        complete, newline, self._partial = (self._partial + chunk + newer).rpartition(b"\n")
        return complete.decode(errors="replace").split("\n") if newline else []

    def _rest_of_older_log(self):
        """What the moved-aside log holds past the offset read so far, when it is the file that was being read (or
        when no file was read yet: each game has a working directory of its own, so any such log is this game's)."""
        try:
            with open(self.path + ".1", "rb") as older:
                if self._inode is not None and os.fstat(older.fileno()).st_ino != self._inode:
                    return b""
                older.seek(self._offset)
                return older.read()
        except FileNotFoundError:
            return b""


class FreezeWatch(threading.Thread):
    """Times a running game's stretches without a frame, on a thread of its own, so that a freeze is seen while
    the check waits on something else; a stretch past the bound stops the game, as a hang need not be waited out.
    Until the first frame any line of Trace.log counts, as the game draws nothing while its systems start (the
    first stretch runs from the launch); after the last frame the stretch runs to the game's exit."""

    LOOK = 0.01

    def __init__(self, game, bound):
        super().__init__(daemon=True)
        self.game = game
        self.bound = bound
        self.failure = None
        # (when it ended, its seconds) of every stretch longer than a tenth of a second.
        self.gaps = []
        self.last = game.started
        self._framed = False
        self._trace = TraceFollower(game.trace_path)
        self._halt = threading.Event()

    def _progress(self):
        """Whether Trace.log has a frame (or, before the first, any line) since the last look."""
        lines = self._trace.lines()
        if FRAME_LINE in lines:
            self._framed = True
            return True
        return bool(lines) and not self._framed

    def _stretch(self, now):
        gap = now - self.last
        if gap > 0.1:
            self.gaps.append((now, gap))
        self.last = now

    def run(self):
        while not self._halt.is_set():
            ended = self.game.process.poll() is not None
            now = time.monotonic()
            if self._progress() or ended:
                self._stretch(now)
            if ended:
                return
            if now - self.last > self.bound:
                self.failure = "no frame for %.1f s %s: the game froze (a hang past %.0f s)" % (
                    now - self.last, "since its last" if self._framed else "since its launch, none drawn yet",
                    self.bound)
                self._stretch(now)
                self.game.process.kill()
                return
            time.sleep(self.LOOK)

    def longest(self, since):
        """The longest stretch without a frame that ended after since (a time.monotonic()), the one still going
        included."""
        gaps = [gap for end, gap in self.gaps if end >= since]
        if self.is_alive():
            gaps.append(time.monotonic() - max(self.last, since))
        return max(gaps, default=0.0)

    def stop(self):
        self._halt.set()
        if self.is_alive():
            self.join()


class Game:
    """One run of the game. Use as a context manager: leaving it ends the game and removes its folders."""

    # Set by --sanitized: the game is the AddressSanitizer build, which runs several times slower, so every wait
    # is that many times longer, and which reports its findings on standard error.
    sanitized = False
    # Through forced EGL, SDL can switch off waiting for the display, which GLX under Xvfb cannot; timed runs switch
    # pacing off themselves and present through GLX, as a player's game on X11 does (EGL's copy into an Xvfb window
    # goes over the socket, GLX's through shared memory).
    force_egl = True

    def __init__(self, check, binary, source, autopilot=False, data=None, silent_stdin=False, allowed=None,
                 freeze_bound=None):
        """With silent_stdin the game's standard input is a pipe kept open that nothing writes to; allowed (a
        pattern) names failure lines the check expects; with freeze_bound (seconds) a FreezeWatch stops the game,
        and fails the check, once it draws no frame for that long."""
        self.check = check
        self.silent_stdin = silent_stdin
        self.allowed = re.compile(allowed) if allowed else None
        self.freeze_bound = freeze_bound
        self.watch = None
        self.binary = os.path.abspath(binary)
        self.source = os.path.abspath(source)
        self.data = os.path.join(self.source, "Data")
        self.scratch = tempfile.mkdtemp(prefix="quarrelwick-%s-" % check)
        self.work = game_workspace(self.scratch, self.source, autopilot)
        if data is not None:
            # A copy of that Data folder in place of the link, for a game that saves into it: the repository's own
            # files stay as they are.
            os.unlink(os.path.join(self.work, "Data"))
            shutil.copytree(data, os.path.join(self.work, "Data"))
        self.save_root = os.path.join(self.scratch, "save")
        self.saved = os.path.join(self.save_root, "Quarrelwick", "Saved")
        os.makedirs(self.save_root)
        self.trace_path = os.path.join(self.work, "Trace.log")
        self.stderr_path = os.path.join(self.scratch, "stderr.log")
        self.stdout_path = os.path.join(self.scratch, "stdout.log")
        self.server = None
        self.process = None
        self.input = None
        self.lines = []
        self.cursor = 0
        self.frames = 0
        self._trace = TraceFollower(self.trace_path)
        self.started = None
        # When the last scene checkpoint was read, in time and in frames.
        self.scene_seen = None
        self.scene_frame = 0
        self.patience = 4.0 if self.sanitized else 1.0
        # When the last click ended, in time and in frames, and when its press began.
        self.clicked_at = None
        self.pressed_at = None
        self.clicked_frame = 0

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        try:
            if kind is not None:
                self._report()
        finally:
            self.close()

    # Running ---------------------------------------------------------------------------------------------------

    def _launch(self, changes=None):
        """Starts the X server and the game on it; changes sets (or, with None, removes) environment variables."""
        self.server = XServer(self.scratch)
        env = dict(os.environ, DISPLAY=self.server.display, SDL_AUDIODRIVER="dummy", LOCALAPPDATA=self.save_root)
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("SDL_VIDEO_X11_FORCE_EGL", None)
        if self.force_egl:
            env["SDL_VIDEO_X11_FORCE_EGL"] = "1"
        if self.sanitized:
            env["LD_PRELOAD"] = sanitizer_preload(self.binary)
        for key, value in (changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        with open(self.stdout_path, "wb") as output, open(self.stderr_path, "wb") as errors:
            self.process = subprocess.Popen([self.binary], cwd=self.work, env=env, stdout=output, stderr=errors,
                                            stdin=subprocess.PIPE if self.silent_stdin else None)
        self.started = time.monotonic()
        if self.freeze_bound is not None:
            self.watch = FreezeWatch(self, self.freeze_bound * self.patience)
            self.watch.start()

    def run_to_exit(self, changes=None, timeout=60.0):
        """Starts a game that is to stop by itself (a start that fails); returns its exit status and standard
        error once it has stopped."""
        self._launch(changes)
        try:
            status = self.process.wait(timeout=timeout * self.patience)
        except subprocess.TimeoutExpired:
            self.fail("the game did not stop by itself within %.0f s" % (timeout * self.patience))
        with open(self.stderr_path, "r", errors="replace") as errors:
            return status, errors.read()

    def start(self):
        self._launch()
        self.input = XInput(self.server.display, pause=lambda: self.wait_frames(2))
        if not self.input.focus(WINDOW_TITLE, timeout=60.0 * self.patience, alive=self._running):
            self._check_running()
            self.fail("the game's window never appeared")
        return self

    @staticmethod
    def scene(name):
        """The pattern of the checkpoint a scene traces when it starts."""
        return r"^QW: scene %s$" % name

    def log(self, text):
        """Steps of a check in ctest's output, with the time since the game started."""
        print("%7.2f s  %s" % (self.elapsed(), text), flush=True)

    def elapsed(self):
        return time.monotonic() - self.started

    def close(self):
        if self.input:
            self.input.close()
            self.input = None
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.watch:
            self.watch.stop()
        if self.process and self.process.stdin:
            self.process.stdin.close()
        if self.server:
            self.server.stop()
        if os.environ.get("QW_CHECK_KEEP"):
            sys.stderr.write("kept %s\n" % self.scratch)
        else:
            shutil.rmtree(self.scratch, ignore_errors=True)

    def fail(self, message):
        raise CheckFailed("%s: %s" % (self.check, message))

    def _report(self):
        """What a failed check leaves in ctest's output: the end of the trace and the game's standard error."""
        try:
            self._read()
        except CheckFailed:
            pass
        lines = [line for line in self.lines if not line.startswith(("Update: ", "Render: "))]
        sys.stderr.write("---- last lines of Trace.log (frame lines left out)\n")
        sys.stderr.write("\n".join(lines[-60:]) + "\n")
        if os.path.exists(self.stderr_path):
            with open(self.stderr_path, errors="replace") as errors:
                text = errors.read()
            if text.strip():
                sys.stderr.write("---- the game's standard error\n" + text[-6000:] + "\n")

    # Trace.log -------------------------------------------------------------------------------------------------

    def _read(self):
        """Takes in the lines written since the last read; a failure line fails the check at once."""
        first = len(self.lines)
        self.lines.extend(self._trace.lines())
        for line in self.lines[first:]:
            if line == FRAME_LINE:
                self.frames += 1
            elif SCENE_LINE.search(line):
                self.scene_seen = time.monotonic()
                self.scene_frame = self.frames
            elif FAILURE_LINES.search(line) and not (self.allowed and self.allowed.search(line)):
                self.fail("script failure in Trace.log: %s" % line)

    def _running(self):
        return self.process.poll() is None

    def _check_running(self):
        self._check_frozen()
        if self.process.poll() is not None:
            self._read()
            self.fail("the game stopped (exit %d)" % self.process.returncode)

    def _check_frozen(self):
        if self.watch and self.watch.failure:
            self._read()
            self.fail(self.watch.failure)

    def find(self, pattern, start=0):
        """Index and match of the first line from start that matches the pattern, or (None, None)."""
        self._read()
        expression = re.compile(pattern)
        for index in range(start, len(self.lines)):
            match = expression.search(self.lines[index])
            if match:
                return index, match
        return None, None

    def wait_for(self, pattern, timeout, what=None):
        """Waits for a trace line after the last one waited for; returns its match. Lines are looked for in order,
        so a second wait for the same text needs a second line."""
        deadline = time.monotonic() + timeout * self.patience
        while True:
            index, match = self.find(pattern, self.cursor)
            if match:
                self.cursor = index + 1
                self.log("saw %r" % match.group(0))
                return match
            if time.monotonic() > deadline:
                self.fail("no %s within %.0f s" % (what or repr(pattern), timeout))
            self._check_running()
            time.sleep(0.05)

    def seen(self, pattern):
        """Whether any line so far matches."""
        return self.find(pattern)[1] is not None

    def seen_lately(self, pattern):
        """Whether a line after the last one waited for (or after the last mark) matches."""
        return self.find(pattern, self.cursor)[1] is not None

    def wait_frames(self, count, timeout=60.0):
        """Waits until the game has drawn that many more frames: on a loaded machine a frame may take long."""
        self._read()
        target = self.frames + count
        deadline = time.monotonic() + timeout * self.patience
        while self.frames < target:
            if time.monotonic() > deadline:
                self.fail("the game drew no frame for %.0f s" % timeout)
            self._check_running()
            time.sleep(0.02)
            self._read()

    def mark(self):
        """Later waits look only at lines from now on. A frame's lines reach the file in parts; the rest of a
        frame already under way belongs to the past too."""
        self._read()
        if self.lines and self.lines[-1] != FRAME_LINE:
            self.wait_frames(1)
        self.cursor = len(self.lines)

    # Input -----------------------------------------------------------------------------------------------------

    def key(self, combo):
        self.input.key(combo)

    def type(self, text):
        self.input.type(text)

    def press(self):
        """One left click as a person makes it: the button held about 100 ms."""
        self.pressed_at = time.monotonic()
        self.input.button(1, True, settle=False)
        time.sleep(PRESS_SECONDS)
        self.input.button(1, False)

    def settle(self):
        """Waits until a fade that came with the last scene has surely ended, as a person waits for a menu to show
        before clicking: buttons ignore the mouse while a fade is on screen. A fade lasts at most FADE_SECONDS of
        real time, counted in frames of at most a tenth of a second."""
        if self.scene_seen is not None:
            left = self.scene_seen + FADE_SECONDS - time.monotonic()
            if left > 0:
                time.sleep(left)
            self.wait_frames(max(0, self.scene_frame + FADE_FRAMES - self.frames))
        self.wait_frames(2)

    def wait_seconds(self, seconds, frames):
        """Real time and frames both, for things that end by themselves, such as the rebind popup."""
        began = self.frames
        time.sleep(seconds)
        self.wait_frames(max(0, began + frames - self.frames))

    def click(self, scene, entity, label, to=None, then=None, timeout=60.0, rect=None):
        """Clicks the button of that label in that entity of Data/scn_<scene>.json once, at its centre, once a fade
        that came with its scene has ended. With to (a scene) or then (a pattern, by default the checkpoint of to), waits for
        the line the click leads to and fails when it does not come: a click that did nothing is never made
        again. A button the game makes itself is given by its rect (x, y, width, height) in UI units."""
        rect = self._aim(scene, entity, label, rect)
        if then is None and to is not None:
            then = self.scene(to)
        self.log("click %r in %s" % (label, scene))
        self.press()
        self._clicked()
        return self._after_click(scene, label, then, timeout)

    def double_click(self, scene, entity, label, interval, to=None, then=None, timeout=60.0, rect=None):
        """Two clicks on the button as a person double-clicks, the second press beginning interval seconds after
        the first; otherwise as click."""
        self._aim(scene, entity, label, rect)
        if then is None and to is not None:
            then = self.scene(to)
        self.log("double-click %r in %s, %.0f ms apart" % (label, scene, interval * 1000))
        held = min(PRESS_SECONDS, interval / 2)
        began = time.monotonic()
        self.input.button(1, True, settle=False)
        time.sleep(held)
        self.input.button(1, False, settle=False)
        time.sleep(max(0.0, began + interval - time.monotonic()))
        self.input.button(1, True, settle=False)
        time.sleep(held)
        self.input.button(1, False)
        self._clicked()
        return self._after_click(scene, label, then, timeout)

    def _aim(self, scene, entity, label, rect):
        """Puts the pointer on the button's centre once a fade that came with its scene has ended; returns its
        rect."""
        if rect is None:
            buttons = scene_buttons(self.data, scene)
            if (entity, label) not in buttons:
                self.fail("no button %r in %s of scn_%s.json" % (label, entity, scene))
            rect = buttons[(entity, label)]
        if rect[2] * UNIT_PIXELS < 2 or rect[3] * UNIT_PIXELS < 2:
            self.fail("the button %r in %s is %.2f x %.2f units: no mouse can hit it" % (label, scene, rect[2],
                                                                                         rect[3]))
        self.settle()
        if self.clicked_at is not None:
            left = self.clicked_at + NEW_BUTTON_SECONDS - time.monotonic()
            if left > 0:
                time.sleep(left)
            self.wait_frames(max(0, self.clicked_frame + NEW_BUTTON_FRAMES - self.frames))
        self.input.move(*pixel(rect[0], rect[1]))
        self.mark()
        return rect

    def _clicked(self):
        self._read()
        self.clicked_at = time.monotonic()
        self.clicked_frame = self.frames

    def _after_click(self, scene, label, then, timeout):
        if then is None:
            return None
        match = self.wait_for(then, timeout, "what clicking %r in %s leads to (%s)" % (label, scene, then))
        # The scene is whole, and its first frame drawn, before anything else is clicked.
        self.wait_frames(2)
        return match

    # Ending ----------------------------------------------------------------------------------------------------

    def wait_exit(self, timeout):
        """Waits for the game to end by itself; returns its exit code and how long it took."""
        began = time.monotonic()
        try:
            code = self.process.wait(timeout=timeout * self.patience)
        except subprocess.TimeoutExpired:
            self._check_frozen()
            self.fail("the game did not end within %.0f s" % timeout)
        self._check_frozen()
        self._read()
        return code, time.monotonic() - began

    def quit(self, timeout=60.0):
        """Asks the game to quit as closing its window would (SIGTERM becomes SDL's quit event), so it shuts down
        in order and writes its settings."""
        self.process.send_signal(signal.SIGTERM)
        code, _ = self.wait_exit(timeout)
        if code != 0:
            self.fail("the game exited with %d" % code)
        self.finish()

    def finish(self):
        """After the game ended: no failure line and, from the sanitized game, no sanitizer report."""
        self._read()
        if not self.sanitized:
            return
        with open(self.stderr_path, errors="replace") as errors:
            text = errors.read()
        if SANITIZER_LINES.search(text):
            self.fail("sanitizer report in the game's standard error")

    def save_json(self, name, value):
        """Writes a settings file into the save folder, before the game starts."""
        os.makedirs(self.saved, exist_ok=True)
        with open(os.path.join(self.saved, name), "w") as saved:
            json.dump(value, saved)

    def saved_json(self, name):
        path = os.path.join(self.saved, name)
        if not os.path.exists(path):
            self.fail("the game saved no %s" % name)
        with open(path) as saved:
            return json.load(saved)

    def screen(self):
        return self.server.frame()


def main(checks):
    """Command line of the checks: checks.py --game <binary> --source <repository> <check name>."""
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True, help="the quarrelwick executable")
    parser.add_argument("--source", required=True, help="the repository (Data/ and Source/Shaders/)")
    parser.add_argument("--sanitized", action="store_true",
                        help="the game is the AddressSanitizer build: longer waits, its reports checked")
    parser.add_argument("check", choices=sorted(checks))
    args = parser.parse_args()
    Game.sanitized = args.sanitized
    began = time.monotonic()
    try:
        checks[args.check](args.game, args.source)
    except CheckFailed as failure:
        print("FAILED %s" % failure)
        return 1
    print("%s passed in %.1f s" % (args.check, time.monotonic() - began))
    return 0
