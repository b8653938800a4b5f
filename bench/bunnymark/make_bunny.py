#!/usr/bin/env python3
"""Draws the bunnymark's 26 x 37 bunny (white body, pink ears, dark eyes, a speckled belly from a fixed seed)."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from make_images import canvas, disc, ellipse, write_png  # noqa: E402

WIDTH, HEIGHT = 26, 37


def bunny():
    image = canvas(WIDTH, HEIGHT)
    white = (250, 250, 250, 255)
    pink = (240, 160, 180, 255)
    ellipse(image, 8, 8, 3, 8, white)
    ellipse(image, 17, 8, 3, 8, white)
    ellipse(image, 8, 8, 1, 6, pink)
    ellipse(image, 17, 8, 1, 6, pink)
    ellipse(image, 13, 25, 11, 11, white)
    disc(image, 9, 21, 1.5, (30, 30, 40, 255))
    disc(image, 17, 21, 1.5, (30, 30, 40, 255))
    disc(image, 13, 25, 1.5, pink)
    rng = random.Random(1711)
    for _ in range(12):
        x, y = rng.randint(7, 19), rng.randint(28, 34)
        image[y][x] = (225, 225, 232, 255)
    return image


def main(out):
    image = bunny()
    write_png(out, WIDTH, HEIGHT, 4, image)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "bunny.png"))
