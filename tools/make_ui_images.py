#!/usr/bin/env python3
"""Makes the menus' images (button, panel) as PNG files, with the standard library only.

Run from anywhere: python3 tools/make_ui_images.py. Every file is rewritten the same way on every run.
The images are near-white so that a button's or panel's colour tints them.
"""
import os

from make_images import GAME_IMAGES, canvas, write_png


def rounded_rect(width, height, radius, border, fill, edge):
    """A rectangle with rounded corners: `edge` for the outer `border` pixels, `fill` inside, clear outside."""
    image = canvas(width, height)
    for y in range(height):
        for x in range(width):
            # Distance outside the inner rectangle whose corners are the radius circles' centres.
            dx = max(radius - (x + 0.5), (x + 0.5) - (width - radius), 0.0)
            dy = max(radius - (y + 0.5), (y + 0.5) - (height - radius), 0.0)
            distance = (dx * dx + dy * dy) ** 0.5
            if distance > radius:
                continue
            inside = min(x, y, width - 1 - x, height - 1 - y) >= border and distance <= radius - border
            image[y][x] = fill if inside else edge
    return image


def ui_images():
    write_png(os.path.join(GAME_IMAGES, "button.png"), 256, 64, 4,
              rounded_rect(256, 64, 18, 4, (240, 236, 248, 255), (70, 52, 96, 255)))
    write_png(os.path.join(GAME_IMAGES, "panel.png"), 256, 256, 4,
              rounded_rect(256, 256, 28, 6, (236, 232, 246, 235), (70, 52, 96, 255)))


if __name__ == "__main__":
    ui_images()
