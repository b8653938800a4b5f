#!/usr/bin/env python3
"""Makes Quarrelwick's images and the test fixtures' images as PNG files, with the standard library only.

Run from anywhere: python3 tools/make_images.py. Every file is rewritten the same way on every run.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME_IMAGES = os.path.join(ROOT, "Data", "images")
TEST_IMAGES = os.path.join(ROOT, "tests", "fixtures", "render", "Data", "images")
BACKGROUND_TEST_IMAGES = os.path.join(ROOT, "tests", "fixtures", "background", "Data", "images")

# PNG colour types by channel count: grey, grey + alpha, RGB, RGBA.
COLOR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}


def write_png(path, width, height, channels, pixels):
    """pixels: rows top to bottom, each a list of width tuples of `channels` bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, COLOR_TYPES[channels], 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def canvas(width, height, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(width)] for _ in range(height)]


def disc(image, cx, cy, radius, color):
    for y, row in enumerate(image):
        for x in range(len(row)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                row[x] = color


def box(image, x0, y0, x1, y1, color):
    for y in range(max(y0, 0), min(y1, len(image))):
        for x in range(max(x0, 0), min(x1, len(image[0]))):
            image[y][x] = color


def flame(image, cx, base_y, height, sway):
    """A teardrop flame: orange outside, yellow core, leaning by sway pixels at the tip."""
    for y in range(len(image)):
        t = (base_y - y) / height  # 0 at the base, 1 at the tip
        if t < 0 or t > 1:
            continue
        half = 4.5 * math.sin(math.pi * (0.15 + 0.85 * t)) * (1.0 - 0.55 * t)
        centre = cx + sway * t * t
        for x in range(len(image[0])):
            d = abs(x + 0.5 - centre)
            if d <= half:
                image[y][x] = (255, 236, 140, 255) if d <= half * 0.45 and t < 0.8 else (245, 128, 36, 255)


def wick_frame(sway, blink, lean):
    """Wick the candle-knight, 32 x 32: a wax body under a steel helm, a flame on top."""
    image = canvas(32, 32)
    wax = (240, 228, 200, 255)
    shade = (214, 196, 160, 255)
    steel = (120, 132, 150, 255)
    box(image, 10 + lean, 14, 22 + lean, 29, wax)
    box(image, 19 + lean, 14, 22 + lean, 29, shade)
    box(image, 9 + lean, 12, 23 + lean, 18, steel)  # helm
    box(image, 11 + lean, 15, 21 + lean, 16, (40, 40, 52, 255))  # visor slit
    if not blink:
        box(image, 13 + lean, 15, 14 + lean, 16, (255, 220, 120, 255))
        box(image, 18 + lean, 15, 19 + lean, 16, (255, 220, 120, 255))
    box(image, 8, 29, 24, 31, (90, 70, 56, 255))  # candle dish
    box(image, 15 + lean, 10, 17 + lean, 12, (60, 50, 40, 255))  # the wick itself
    flame(image, 16 + lean, 10, 9, sway)
    return image


def sheet(frames, cols, rows, cell):
    image = canvas(cols * cell, rows * cell)
    for index, frame in enumerate(frames):
        col, row = index % cols, index // cols
        for y in range(cell):
            image[row * cell + y][col * cell:(col + 1) * cell] = frame[y]
    return image


def courtyard_tile():
    """A 64 x 64 tile of worn flagstones that repeats without seams."""
    image = canvas(64, 64)
    for y in range(64):
        for x in range(64):
            stone = ((x // 16) * 7 + (y // 16) * 13) % 5
            grain = ((x * 31 + y * 17) * 2654435761 >> 13) % 9
            value = 92 + stone * 6 + grain
            mortar = x % 16 == 0 or y % 16 == 0
            image[y][x] = (58, 52, 60, 255) if mortar else (value, value - 6, value + 4, 255)
    return image


def ember():
    """A round glowing ember, white at the heart; sprites tint it."""
    image = canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 15.0
            if d <= 1.0:
                alpha = int(255 * min(1.0, (1.0 - d) * 3.0))
                image[y][x] = (255, 255, int(255 * (1.0 - 0.4 * d)), alpha)
    return image


def game_images():
    frames = [wick_frame(sway, blink, lean) for sway, blink, lean in
              [(0, False, 0), (1, False, 0), (2, False, 0), (1, True, 0),
               (-1, False, 0), (-2, False, 1), (-1, False, 1), (0, True, 0)]]
    write_png(os.path.join(GAME_IMAGES, "wick_idle.png"), 128, 64, 4, sheet(frames, 4, 2, 32))
    write_png(os.path.join(GAME_IMAGES, "ember.png"), 32, 32, 4, ember())
    write_png(os.path.join(GAME_IMAGES, "courtyard.png"), 64, 64, 4, courtyard_tile())


# The colours of the test sheet's cells as drawn, top left first, row by row.
CELL_COLORS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
               (0, 255, 255), (255, 0, 255), (255, 255, 255), (255, 128, 0)]

# The background fixture's quadrants: top left, top right, bottom left, bottom right.
QUADRANT_COLORS = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)]


def test_images():
    cells = sheet([[[c + (255,)] * 4 for _ in range(4)] for c in CELL_COLORS], 4, 2, 4)
    write_png(os.path.join(TEST_IMAGES, "cells.png"), 16, 8, 4, cells)
    # Odd widths, so that rows of 1 to 3 byte pixels are not 4-byte aligned; each row has its own value so that a
    # misread row start shows. Rows are listed top to bottom.
    write_png(os.path.join(TEST_IMAGES, "gray.png"), 3, 3, 1, [[(v,)] * 3 for v in (50, 150, 250)])
    write_png(os.path.join(TEST_IMAGES, "grayalpha.png"), 3, 3, 2,
              [[p] * 3 for p in ((60, 255), (180, 255), (240, 128))])
    write_png(os.path.join(TEST_IMAGES, "rgb.png"), 5, 3, 3, [[p] * 5 for p in ((255, 0, 0), (0, 255, 0), (0, 0, 255))])
    write_png(os.path.join(TEST_IMAGES, "rgba.png"), 2, 2, 4, [[p] * 2 for p in ((255, 64, 0, 255), (0, 64, 255, 255))])
    # Four flat quadrants, so that where the repeating background lands can be read off a pixel's colour.
    quadrants = [[QUADRANT_COLORS[(y >= 8) * 2 + (x >= 8)] for x in range(16)] for y in range(16)]
    write_png(os.path.join(BACKGROUND_TEST_IMAGES, "quadrants.png"), 16, 16, 4, quadrants)

if __name__ == "__main__":
    game_images()
    test_images()
