#!/usr/bin/env python3
"""Makes the menus' images as PNG files, with the standard library only: button, panel (near-white, so that a
button's or panel's colour tints them), the full-screen veils with a panel of the rebind popup and the save
dialog, the logo, the animated candle flame of the menu, the dialogue box and
the portrait of Tallow, the tutorial's lantern.

Run from anywhere: python3 tools/make_ui_images.py. Every file is rewritten the same way on every run.
"""
import math
import os

from make_images import GAME_IMAGES, canvas, disc, outlined, sheet, write_png

GOLD = (236, 190, 92, 255)
DARK_GOLD = (150, 104, 44, 255)
VIOLET = (52, 36, 78, 255)
INK = (30, 20, 40, 255)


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


def blend(under, over):
    """over drawn onto under, both RGBA tuples."""
    a = over[3] / 255.0
    if a <= 0.0:
        return under
    out_a = a + under[3] / 255.0 * (1.0 - a)
    if out_a <= 0.0:
        return (0, 0, 0, 0)
    mix = [int((over[i] * a + under[i] * under[3] / 255.0 * (1.0 - a)) / out_a + 0.5) for i in range(3)]
    return (mix[0], mix[1], mix[2], int(out_a * 255 + 0.5))


def teardrop(image, cx, base_y, height, half_width, sway, color):
    """A flame-shaped teardrop standing on base_y, its tip leaning sway pixels."""
    for y in range(len(image)):
        t = (base_y - (y + 0.5)) / height  # 0 at the base, 1 at the tip
        if t < -0.25 or t > 1.0:
            continue
        if t < 0.0:
            half = half_width * math.sqrt(max(0.0, 1.0 - (t / 0.25) ** 2))  # round bottom
        else:
            half = half_width * math.cos(t * math.pi / 2) ** 1.3
        centre = cx + sway * max(t, 0.0) ** 2
        for x in range(len(image[0])):
            if abs(x + 0.5 - centre) <= half:
                image[y][x] = blend(image[y][x], color)


def glow(image, cx, cy, radius, color, strength):
    for y in range(len(image)):
        for x in range(len(image[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
            if d < 1.0:
                alpha = int(255 * strength * (1.0 - d) ** 2)
                image[y][x] = blend(image[y][x], color[:3] + (alpha,))


def layered_flame(image, cx, base_y, height, width, sway):
    """Red-orange outside, orange, then a pale yellow heart."""
    teardrop(image, cx, base_y, height, width, sway, (232, 84, 36, 255))
    teardrop(image, cx, base_y - height * 0.04, height * 0.78, width * 0.7, sway * 0.8, (250, 150, 44, 255))
    teardrop(image, cx, base_y - height * 0.06, height * 0.48, width * 0.4, sway * 0.5, (255, 240, 170, 255))


def candle_flame_frame(step):
    """One 64 px cell of the menu's candle: a wax stub with a flickering flame and its glow."""
    heights = [24, 27, 22, 26]
    sways = [0.0, 2.5, -1.5, -3.0]
    image = canvas(64, 64)
    glow(image, 32, 26, 24 + step % 2 * 2, (255, 170, 80, 255), 0.45)
    wax = (244, 232, 206, 255)
    for y in range(38, 60):
        for x in range(24, 40):
            image[y][x] = (222, 204, 170, 255) if x >= 35 else wax
    for x, length in ((26, 5), (30, 8), (36, 4)):  # drips
        for y in range(38, 38 + length):
            image[y][x] = (250, 242, 224, 255)
            image[y][x + 1] = (250, 242, 224, 255)
    for y in range(58, 61):
        for x in range(20, 44):
            image[y][x] = (96, 72, 58, 255)
    for y in range(33, 38):
        image[y][31] = image[y][32] = (56, 44, 36, 255)  # the wick
    layered_flame(image, 32, 36, heights[step], 7.0, sways[step])
    return outlined(image)


def logo():
    """512 x 128: a clock face holding a candle flame, with gold flourishes to either side."""
    width, height = 512, 128
    cx, cy = 256, 64
    image = canvas(width, height)
    for side in (-1, 1):
        for x in range(60, 204):
            px = cx + side * x
            fade = 1.0 - (x - 60) / 160.0
            for y in range(cy - 1, cy + 2):
                image[y][px] = GOLD[:3] + (int(255 * min(1.0, 0.4 + fade)),)
            curl = int(10 * math.sin((x - 60) / 144.0 * math.pi))
            for y in (cy - 1 - curl, cy + 1 + curl):
                if x < 180:
                    image[y][px] = DARK_GOLD[:3] + (int(200 * fade + 40),)
        for dx, size in ((64, 7), (214, 5)):
            tip = cx + side * dx
            for y in range(cy - size, cy + size + 1):
                for x in range(tip - size, tip + size + 1):
                    if abs(x - tip) + abs(y - cy) <= size:
                        image[y][x] = GOLD if abs(x - tip) + abs(y - cy) < size else INK
    disc(image, cx + 0.5, cy + 0.5, 54, INK)
    disc(image, cx + 0.5, cy + 0.5, 51, GOLD)
    disc(image, cx + 0.5, cy + 0.5, 46, VIOLET)
    for hour in range(12):
        angle = hour * math.pi / 6
        for r in range(38 if hour % 3 else 34, 44):
            x = int(cx + 0.5 + math.sin(angle) * r)
            y = int(cy + 0.5 - math.cos(angle) * r)
            for ox, oy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                image[y + oy][x + ox] = GOLD
    glow(image, cx, cy + 4, 40, (255, 170, 80, 255), 0.5)
    layered_flame(image, cx + 0.5, cy + 26, 52, 13.0, 3.0)
    return image


def dialogue_box():
    """512 x 96: deep violet with a gold double border, a little transparent."""
    image = rounded_rect(512, 96, 16, 4, (34, 24, 52, 235), GOLD)
    inner = rounded_rect(500, 84, 11, 2, (0, 0, 0, 0), DARK_GOLD)
    for y in range(84):
        for x in range(500):
            if inner[y][x][3] > 0:
                image[y + 6][x + 6] = inner[y][x]
    return image


def portrait_tallow():
    """64 x 64: Tallow, an old lantern with a kindly flame for a face. Drawn in pale tones: the dialogue box tints
    it brass."""
    image = canvas(64, 64)
    metal, shade = (250, 240, 222, 255), (186, 166, 146, 255)
    for y in range(4, 14):  # the handle ring
        for x in range(20, 44):
            d = math.hypot((x + 0.5 - 32) / 10.0, (y + 0.5 - 14) / 9.0)
            if 0.75 <= d <= 1.0:
                image[y][x] = metal
    for y in range(13, 19):  # the cap
        half = 8 + (y - 13) * 2
        for x in range(32 - half, 32 + half):
            image[y][x] = shade if y == 18 else metal
    for y in range(19, 52):  # the glass
        for x in range(16, 48):
            image[y][x] = (255, 252, 240, 255)
    glow(image, 32, 36, 18, (255, 150, 60, 255), 0.5)
    layered_flame(image, 32, 48, 26, 8.0, 1.0)
    for x in (28, 35):  # eyes in the flame
        for y in range(37, 40):
            image[y][x] = INK
    for x in range(29, 35):  # a smile
        image[43 + (1 if 30 <= x < 34 else 0)][x] = INK
    for x in (15, 16, 31, 32, 47, 48):  # frame bars
        for y in range(19, 52):
            image[y][x] = shade
    for y in range(51, 58):  # the base
        for x in range(12, 52):
            image[y][x] = shade if y >= 56 else metal
    return outlined(image)


def modal(panel_width, panel_height):
    """640 x 360, the whole screen at half its pixels: a dim veil round an opaque panel of panel_width x
    panel_height UI units (the screen is 720 x 405 units) in its middle. Near-white like the panel, so a window's
    colour tints the panel; the veil is black and stays black under any tint."""
    width, height = 640, 360
    scale = width / 720.0
    pw, ph = int(round(panel_width * scale)), int(round(panel_height * scale))
    panel = rounded_rect(pw, ph, 14, 3, (236, 232, 246, 255), (70, 52, 96, 255))
    image = canvas(width, height, (0, 0, 0, 150))
    left, top = (width - pw) // 2, (height - ph) // 2
    for y in range(ph):
        for x in range(pw):
            image[top + y][left + x] = blend(image[top + y][left + x], panel[y][x])
    return image


def ui_images():
    write_png(os.path.join(GAME_IMAGES, "button.png"), 256, 64, 4,
              rounded_rect(256, 64, 18, 4, (240, 236, 248, 255), (70, 52, 96, 255)))
    write_png(os.path.join(GAME_IMAGES, "panel.png"), 256, 256, 4,
              rounded_rect(256, 256, 28, 6, (236, 232, 246, 255), (70, 52, 96, 255)))
    # The rebind popup and the save dialog: each a full-screen window, so that one quad dims what lies under it.
    write_png(os.path.join(GAME_IMAGES, "modal_rebind.png"), 640, 360, 4, modal(320, 130))
    write_png(os.path.join(GAME_IMAGES, "modal_save.png"), 640, 360, 4, modal(330, 180))
    write_png(os.path.join(GAME_IMAGES, "logo.png"), 512, 128, 4, logo())
    write_png(os.path.join(GAME_IMAGES, "candle_flame.png"), 256, 64, 4,
              sheet([candle_flame_frame(step) for step in range(4)], 4, 1, 64))
    write_png(os.path.join(GAME_IMAGES, "dialogue_box.png"), 512, 96, 4, dialogue_box())
    write_png(os.path.join(GAME_IMAGES, "portrait_tallow.png"), 64, 64, 4, portrait_tallow())


if __name__ == "__main__":
    ui_images()
