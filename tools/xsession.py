"""A private X server for running the game unseen, and real input into it (standard library only).

Used by tools/screenshot.py, tools/memory.py and by the play-through checks in tests/playthrough/, with game_workspace() for the
game's working directory:

    with XServer(scratch) as server:        # Xvfb on a free display, its screen kept in a file under scratch
        ...start the game with DISPLAY=server.display...
        with XInput(server.display) as x:   # key presses and mouse clicks through the X test extension
            x.focus("Quarrelwick")
            x.key("ctrl+i")
            x.click(640, 360)
        width, height, rows = server.frame()
        write_png("shot.png", width, height, rows)

Each user gets a server of its own, so checks that run side by side never send input to each other's game.
"""
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import time
import zlib

WIDTH, HEIGHT = 1280, 720
# Malloc settings for Xvfb. Through EGL, Mesa's software renderer sends every frame to the server as one image
# request of several megabytes. With glibc's defaults the server maps a fresh buffer for each such request and
# unmaps it after, so every frame faults in thousands of new pages; in a virtual machine that cost the server about
# 20 ms a frame here. Kept on the server's heap, the buffer's pages are faulted in once.
# tests/CMakeLists.txt reads this line for the C++ tests' own servers: keep it one quoted string.
XVFB_MALLOC = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864"


def xvfb_environment():
    """The environment to start Xvfb in: this process's, with XVFB_MALLOC."""
    return dict(os.environ, GLIBC_TUNABLES=XVFB_MALLOC)


def free_display():
    for number in range(90, 400):
        if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return number
    raise RuntimeError("no free X display number")


def decode_xwd(data):
    """The pixels of XWD data as (width, height, rows of RGB bytes), top row first."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, colors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel != 32:
        raise RuntimeError("unexpected XWD pixel size %d" % bits_per_pixel)
    # Each 8-bit channel is one byte of the 32-bit pixel: which byte follows from its mask and the byte order.
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            raise RuntimeError("unexpected XWD channel mask %#x" % mask)
        offsets.append(shift // 8 if byte_order == 0 else 3 - shift // 8)
    start = header_size + colors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        row = bytearray(width * 3)
        for channel, offset in enumerate(offsets):
            row[channel::3] = line[offset::4]
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def game_workspace(scratch, root, autopilot=False):
    """A working directory for the game under scratch: links to root's Data/ and Source/Shaders/, which the game
    reads relative to its working directory, and with autopilot an empty qw_autopilot.flag, which makes Wick play
    by himself. The game's Trace.log and imgui.ini land there, not in the repository. Returns its path."""
    work = os.path.join(scratch, "work")
    os.makedirs(os.path.join(work, "Source"))
    os.symlink(os.path.join(root, "Data"), os.path.join(work, "Data"))
    os.symlink(os.path.join(root, "Source", "Shaders"), os.path.join(work, "Source", "Shaders"))
    if autopilot:
        open(os.path.join(work, "qw_autopilot.flag"), "w").close()
    return work


def start_game(binary, server, scratch, work):
    """Starts the game in work on the server's display, with the dummy sound device and its save folder under
    scratch. Returns the process."""
    env = dict(os.environ, DISPLAY=server.display, SDL_VIDEO_X11_FORCE_EGL="1", SDL_AUDIODRIVER="dummy",
               LOCALAPPDATA=os.path.join(scratch, "save"))
    env.pop("SDL_VIDEODRIVER", None)
    os.makedirs(env["LOCALAPPDATA"], exist_ok=True)
    return subprocess.Popen([os.path.abspath(binary)], cwd=work, env=env, stdout=subprocess.DEVNULL)


def stop_game(game):
    """Asks a game still running to quit with SIGTERM (SDL turns it into a quit event); kills it after 20 s."""
    if game and game.poll() is None:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()

class XServer:
    """Xvfb on a free display number, 1280 x 720 x 24, its screen kept in scratch/Xvfb_screen0."""

    def __init__(self, scratch, width=WIDTH, height=HEIGHT):
        if not shutil.which("Xvfb"):
            raise RuntimeError("Xvfb is not installed (Debian package xvfb)")
        self.screen = os.path.join(scratch, "Xvfb_screen0")
        self.width = width
        # Two servers started at once may pick the same free number; the loser exits at once and tries the next.
        for _ in range(20):
            number = free_display()
            self.process = subprocess.Popen(
                # No auto-repeat (-r): a slow game may see a key held longer than the repeat delay, and a name
                # typed as "WIN" would arrive as "WIIIIN".
                ["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % (width, height), "-fbdir", scratch,
                 "-nolisten", "tcp", "-r"], env=xvfb_environment(), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            self.display = ":%d" % number
            deadline = time.monotonic() + 20.0
            while time.monotonic() < deadline and self.process.poll() is None:
                if os.path.exists("/tmp/.X11-unix/X%d" % number) and os.path.exists(self.screen):
                    return
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("Xvfb did not start")

    def frame(self):
        """The screen as (width, height, rows), as it is now. The file changes while a frame is copied in; two
        equal reads a moment apart make a whole frame. The reads are of the raw file, so a game that animates
        every frame is still caught close to the moment asked for."""
        data = self._dump()
        for _ in range(50):
            time.sleep(0.01)
            again = self._dump()
            if again == data:
                break
            data = again
        return decode_xwd(data)

    def _dump(self):
        with open(self.screen, "rb") as dump:
            return dump.read()

    def pixels(self, top=0, bottom=None):
        """The screen's raw pixel bytes as they are now (may be caught mid-frame): quick to compare. With top and
        bottom, only those rows (bottom not included), quicker still: a whole screen takes tens of milliseconds to
        read on a loaded machine."""
        with open(self.screen, "rb") as dump:
            header = dump.read(100)
            header_size, colors = struct.unpack(">I", header[:4])[0], struct.unpack(">I", header[76:80])[0]
            dump.seek(header_size + colors * 12 + top * self.width * 4)
            return dump.read() if bottom is None else dump.read((bottom - top) * self.width * 4)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
# Key names for the characters type() sends that are not their own keysym names.
CHARACTER_KEYS = {" ": "space", "-": "minus", ".": "period", "_": "underscore"}
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class XInput:
    """Key presses and mouse input on one display through the X test extension: the game sees them as a player's."""

    def __init__(self, display, pause=None):
        """pause, when given, is called after every event in place of a fixed wait (a check waits for frames);
        either way the game sees a modifier down before its key, and the pointer over a spot before a click."""
        self.pause = pause or (lambda: time.sleep(0.15))
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x11, xtst = self.x11, self.xtst
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
        x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]
        # Xlib's default handler ends the process on any protocol error, such as focusing a window that is not
        # mapped yet; errors are only counted here, and focus() looks at the result instead.
        self.errors = 0

        def on_error(_display, _event):
            self.errors += 1
            return 0

        self._handler = _ERROR_HANDLER(on_error)
        x11.XSetErrorHandler(self._handler)
        self.connection = x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot open display %s" % display)

    def close(self):
        if self.connection:
            self.x11.XCloseDisplay(self.connection)
            self.connection = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _code(self, name):
        keysym = self.x11.XStringToKeysym(MODIFIERS.get(name.lower(), name).encode())
        code = self.x11.XKeysymToKeycode(self.connection, keysym)
        if not code:
            raise ValueError("no key for %r" % name)
        return code

    def _key_event(self, code, down, settle=True):
        self.xtst.XTestFakeKeyEvent(self.connection, code, 1 if down else 0, 0)
        self.x11.XFlush(self.connection)
        if settle:
            self.pause()

    def key_down(self, name, settle=True):
        """Holds the key down; without settle, the next event (or look at the screen) follows at once."""
        self._key_event(self._code(name), True, settle)

    def key_up(self, name):
        self._key_event(self._code(name), False)

    def key(self, combo):
        """Presses one combination ("ctrl+i", "Escape", "q"): modifiers first, all released in reverse order."""
        codes = [self._code(name) for name in combo.split("+")]
        for code in codes:
            self._key_event(code, True)
        for code in reversed(codes):
            self._key_event(code, False)

    def type(self, text):
        """Types the text key by key, with Shift for capitals."""
        for character in text:
            name = CHARACTER_KEYS.get(character, character)
            self.key("shift+" + name.lower() if character.isupper() else name)

    def move(self, x, y, settle=True):
        """Moves the pointer to the pixel; without settle, the next event follows at once."""
        self.xtst.XTestFakeMotionEvent(self.connection, -1, int(x), int(y), 0)
        self.x11.XFlush(self.connection)
        if settle:
            self.pause()

    def button(self, number, down, settle=True):
        self.xtst.XTestFakeButtonEvent(self.connection, number, 1 if down else 0, 0)
        self.x11.XFlush(self.connection)
        if settle:
            self.pause()

    def click(self, x, y, number=1):
        """Moves the pointer to the pixel, then presses and releases the mouse button there."""
        self.move(x, y)
        self.button(number, True)
        self.button(number, False)

    def _windows(self):
        root = self.x11.XDefaultRootWindow(self.connection)
        root_return, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x11.XQueryTree(self.connection, root, ctypes.byref(root_return), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return windows

    def _title(self, window):
        name = ctypes.c_char_p()
        if not self.x11.XFetchName(self.connection, window, ctypes.byref(name)) or not name.value:
            return ""
        title = name.value.decode(errors="replace")
        self.x11.XFree(name)
        return title

    def focus(self, title, timeout=30.0, alive=lambda: True):
        """Gives the keyboard focus to the top-level window of that title, as a window manager would: without
        one, nothing does, and a game may pause itself when its window is not focused. False after the timeout,
        or at once when alive() says the window's program has stopped."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and alive():
            for window in self._windows():
                if self._title(window) != title:
                    continue
                self.x11.XSetInputFocus(self.connection, window, 2, 0)  # RevertToParent, CurrentTime
                self.x11.XSync(self.connection, 0)
                focused, revert = ctypes.c_ulong(), ctypes.c_int()
                self.x11.XGetInputFocus(self.connection, ctypes.byref(focused), ctypes.byref(revert))
                if focused.value == window:
                    return True
            time.sleep(0.1)
        return False


if __name__ == "__main__":
    # For shell scripts that start Xvfb themselves: `GLIBC_TUNABLES=$(python3 tools/xsession.py) xvfb-run ...`.
    print(XVFB_MALLOC)
