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
import ctypes
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 1280, 720


def free_display():
    for number in range(90, 200):
        if not os.path.exists("/tmp/.X%d-lock" % number) and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return number
    raise SystemExit("no free X display number")


def read_xwd(path):
    """Pixels of an XWD dump (the format Xvfb keeps its screen in) as rows of RGB bytes, top row first."""
    with open(path, "rb") as dump:
        data = dump.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, colors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel != 32:
        raise SystemExit("unexpected XWD pixel size %d" % bits_per_pixel)
    order = "<" if byte_order == 0 else ">"
    start = header_size + colors * 12

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        values = struct.unpack(order + "%dI" % width, line)
        row = bytearray()
        for value in values:
            row.extend(((value >> shifts[0]) & 0xFF, (value >> shifts[1]) & 0xFF, (value >> shifts[2]) & 0xFF))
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


MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


def press_keys(display, combos):
    """Presses each combination ("ctrl+i") on the display: modifiers down first, all released in reverse order."""
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    connection = x11.XOpenDisplay((":%d" % display).encode())
    if not connection:
        raise SystemExit("cannot open display :%d to press keys" % display)
    try:
        for combo in combos:
            codes = []
            for name in combo.split("+"):
                keysym = x11.XStringToKeysym(MODIFIERS.get(name.lower(), name).encode())
                code = x11.XKeysymToKeycode(connection, keysym)
                if not code:
                    raise SystemExit("no key for %r in %r" % (name, combo))
                codes.append(code)
            # Each key is held for a few frames so that the game sees the modifier down when the key arrives.
            for code in codes:
                xtst.XTestFakeKeyEvent(connection, code, 1, 0)
                x11.XFlush(connection)
                time.sleep(0.15)
            for code in reversed(codes):
                xtst.XTestFakeKeyEvent(connection, code, 0, 0)
                x11.XFlush(connection)
                time.sleep(0.15)
    finally:
        x11.XCloseDisplay(connection)


def whole_frame(screen):
    """The screen file changes while the game's frame is being copied in; two equal reads make a whole frame."""
    width, height, rows = read_xwd(screen)
    for _ in range(20):
        time.sleep(0.1)
        again = read_xwd(screen)
        if again[2] == rows:
            break
        width, height, rows = again
    return width, height, rows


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
    if not shutil.which("Xvfb"):
        raise SystemExit("Xvfb is not installed (Debian package xvfb)")

    scratch = tempfile.mkdtemp(prefix="quarrelwick-shot-")
    display = free_display()
    server = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                               "-fbdir", scratch, "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        screen = os.path.join(scratch, "Xvfb_screen0")
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % display) and os.path.exists(screen):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_VIDEO_X11_FORCE_EGL="1", SDL_AUDIODRIVER="dummy",
                   LOCALAPPDATA=os.path.join(scratch, "save"))
        env.pop("SDL_VIDEODRIVER", None)
        os.makedirs(env["LOCALAPPDATA"])
        game = subprocess.Popen([os.path.abspath(args.binary)], cwd=ROOT, env=env, stdout=subprocess.DEVNULL)
        started = time.monotonic()
        for when, path in shots:
            if keys and when >= args.seconds:
                time.sleep(max(0.0, started + args.seconds - time.monotonic()))
                press_keys(display, keys)
                keys = []
            time.sleep(max(0.0, started + when - time.monotonic()))
            if game.poll() is not None:
                raise SystemExit("the game stopped early (exit %d); see Trace.log" % game.returncode)
            width, height, rows = whole_frame(screen)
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
        server.terminate()
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
