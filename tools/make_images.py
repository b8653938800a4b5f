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


def wick_frame(sway, blink, lean, flame_height=9, melt=0):
    """Wick the candle-knight, 32 x 32: a wax body under a steel helm, a flame on top. melt lowers the body and
    helm by that many pixels (the death sheet); a flame_height of 0 puts the flame out."""
    image = canvas(32, 32)
    wax = (240, 228, 200, 255)
    shade = (214, 196, 160, 255)
    steel = (120, 132, 150, 255)
    top = 14 + melt
    box(image, 10 + lean, top, 22 + lean, 29, wax)
    box(image, 19 + lean, top, 22 + lean, 29, shade)
    box(image, 9 + lean, top - 2, 23 + lean, top + 4, steel)  # helm
    box(image, 11 + lean, top + 1, 21 + lean, top + 2, (40, 40, 52, 255))  # visor slit
    if not blink:
        box(image, 13 + lean, top + 1, 14 + lean, top + 2, (255, 220, 120, 255))
        box(image, 18 + lean, top + 1, 19 + lean, top + 2, (255, 220, 120, 255))
    box(image, 8, 29, 24, 31, (90, 70, 56, 255))  # candle dish
    box(image, 15 + lean, top - 4, 17 + lean, top - 2, (60, 50, 40, 255))  # the wick itself
    if flame_height > 0:
        flame(image, 16 + lean, top - 4, flame_height, sway)
    return image


def shifted(image, dx, dy):
    """The image moved by whole pixels; what moves out is lost, what moves in is transparent."""
    height, width = len(image), len(image[0])
    out = canvas(width, height)
    for y in range(height):
        for x in range(width):
            if 0 <= x - dx < width and 0 <= y - dy < height:
                out[y][x] = image[y - dy][x - dx]
    return out


def outlined(image, color=(34, 24, 40, 200)):
    """A soft dark outline round the opaque pixels, kept off the outermost ring so frames keep a clear margin."""
    height, width = len(image), len(image[0])
    out = [row[:] for row in image]
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if image[y][x][3] > 0:
                continue
            if any(image[y + dy][x + dx][3] > 128 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                out[y][x] = color
    for y in range(height):
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                out[y][x] = (0, 0, 0, 0)
    return out


def doubled(image):
    """Each pixel as a 2 x 2 block: the 32 px drawings become 64 px cells with a 2 px margin."""
    out = []
    for row in image:
        wide = [p for p in row for _ in range(2)]
        out.append(wide)
        out.append(wide[:])
    return out


def ellipse(image, cx, cy, rx, ry, color):
    for y, row in enumerate(image):
        for x in range(len(row)):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                row[x] = color


def chaser_frame(sx, sy, dx=0, squint=False):
    """The chaser, a crimson soot blob with white eyes, squashed by sx, sy and pushed dx pixels forward."""
    image = canvas(32, 32)
    cx, base = 16 + dx, 29
    ry = 9 * sy
    cy = base - ry
    ellipse(image, cx, cy, 10 * sx, ry, (150, 22, 42, 255))
    ellipse(image, cx + 2, cy + 3, 7 * sx, ry * 0.6, (118, 14, 32, 255))
    for wx, wy, r in ((-5, -ry + 1, 2.2), (0, -ry, 2.6), (5, -ry + 1.5, 2.0)):
        disc(image, cx + wx, cy + wy, r, (52, 30, 40, 255))  # soot tufts
    eye_h = 1.2 if squint else 2.6
    for ex in (-4, 3):
        ellipse(image, cx + ex, cy - 1, 2.4, eye_h, (250, 250, 250, 255))
        if not squint:
            disc(image, cx + ex + 0.8, cy - 0.5, 1.1, (20, 10, 16, 255))
    return outlined(image)


def bomber_frame(bob, spark, flash=False):
    """The bomber, an orange powder keg on a lit fuse; flash tints it red while the fuse burns down."""
    image = canvas(32, 32)
    body = (236, 84, 40, 255) if flash else (214, 122, 44, 255)
    shade = (190, 60, 30, 255) if flash else (176, 94, 34, 255)
    top = 12 + bob
    ellipse(image, 16, top + 9, 8, 9, body)
    box(image, 19, top + 2, 24, top + 16, shade)
    for band in (top + 4, top + 13):
        box(image, 8, band, 24, band + 1, (92, 60, 40, 255))  # hoops
    for ex in (12, 18):
        box(image, ex, top + 7, ex + 2, top + 9, (30, 20, 20, 255))
    for i in range(5):  # the fuse, curling up and right
        box(image, 16 + i, top - 1 - i, 17 + i, top - i, (70, 56, 44, 255))
    disc(image, 21.5, top - 5.5, spark, (255, 236, 120, 255))
    disc(image, 21.5, top - 5.5, spark * 0.5, (255, 255, 255, 255))
    return outlined(image)


def ranger_frame(bob, hem, glow):
    """The ranger, a violet hooded figure holding out a lantern whose glow grows before it shoots."""
    image = canvas(32, 32)
    cloak = (118, 62, 168, 255)
    dark = (84, 40, 124, 255)
    top = 4 + bob
    for y in range(top, 29):
        t = (y - top) / (29 - top)
        half = 3 + 8 * t
        shift = hem * t * t
        for x in range(32):
            if abs(x + 0.5 - 15 - shift) <= half:
                image[y][x] = dark if x + 0.5 > 15 + shift + half * 0.45 else cloak
    ellipse(image, 15, top + 7, 3.6, 3.2, (26, 16, 36, 255))  # face in the hood
    for ex in (13.6, 16.4):
        disc(image, ex, top + 7, 0.8, (255, 214, 120, 255))
    box(image, 22, top + 12, 23, top + 16, (60, 50, 60, 255))  # lantern hook
    if glow > 2:
        disc(image, 23, top + 18, glow + 1.5, (255, 210, 110, 90))
    box(image, 21, top + 16, 25, top + 21, (80, 70, 70, 255))
    disc(image, 23, top + 18.5, min(glow, 2.0), (255, 228, 130, 255))
    return outlined(image)


def strip(frames):
    """A single-row sheet of 64 px cells from 32 px drawings."""
    return sheet([doubled(f) for f in frames], len(frames), 1, 64)


def tileable_disc_alpha(x, y, cx, cy, radius, width, height):
    """Distance-based coverage of a disc on a surface that wraps at its edges."""
    dx = min(abs(x - cx), width - abs(x - cx))
    dy = min(abs(y - cy), height - abs(y - cy))
    return math.hypot(dx, dy) / radius


def menu_background():
    """512 x 288, tileable: dark violet with faint clock faces, one 400 x 225 u repeat of the menus."""
    width, height = 512, 288
    clocks = [(96, 80, 58, 0.3), (352, 60, 44, 1.9), (250, 200, 66, 4.1), (460, 222, 38, 2.6), (30, 230, 30, 5.2)]
    image = canvas(width, height)
    for y in range(height):
        for x in range(width):
            grain = ((x * 73 + y * 151) * 2654435761 >> 11) % 7
            r, g, b = 38 + grain, 26 + grain, 58 + grain
            for cx, cy, radius, hand in clocks:
                d = tileable_disc_alpha(x, y, cx, cy, radius, width, height)
                if d > 1.0:
                    continue
                dx = ((x - cx + width / 2) % width) - width / 2
                dy = ((y - cy + height / 2) % height) - height / 2
                angle = math.atan2(dy, dx)
                rim = abs(d - 0.92) < 0.04
                tick = d > 0.78 and d < 0.88 and abs(((angle / (math.pi / 6)) + 0.5) % 1.0 - 0.5) < 0.09
                hour = d < 0.5 and abs(math.sin(angle - hand)) * d * radius < 1.2 and math.cos(angle - hand) > 0
                minute = d < 0.75 and abs(math.sin(angle - hand * 3.1)) * d * radius < 0.8 and \
                    math.cos(angle - hand * 3.1) > 0
                if rim or tick or hour or minute:
                    r, g, b = r + 22, g + 18, b + 30
                elif d < 0.9:
                    r, g, b = r + 5, g + 4, b + 8
            image[y][x] = (min(r, 255), min(g, 255), min(b, 255), 255)
    return image


def wax_splash(rng, cx, cy, size):
    """Spilt candle wax: a puddle with a lumpy edge and a few droplets flicked round it, (x, y, shape) where
    shape(dx, dy) gives 0 outside, up to 1 deep inside."""
    lobes = [(rng.uniform(0.06, 0.16), k, rng.uniform(0, 2 * math.pi)) for k in (2, 3, 5)]
    drops = []
    for _ in range(rng.randint(2, 4)):
        angle, reach = rng.uniform(0, 2 * math.pi), size * rng.uniform(1.4, 2.3)
        drops.append((math.cos(angle) * reach, math.sin(angle) * reach, rng.uniform(1.2, 2.4)))

    def shape(dx, dy):
        angle = math.atan2(dy, dx)
        inside = 1.0 - math.hypot(dx, dy) / (size * (1.0 + sum(a * math.sin(k * angle + p) for a, k, p in lobes)))
        for ox, oy, radius in drops:
            inside = max(inside, 1.0 - math.hypot(dx - ox, dy - oy) / radius)
        return inside

    return cx, cy, shape


def arena_floor():
    """640 x 360, tileable, one 400 x 225 u repeat: worn flagstones 37.5 u high (two to three characters) in six
    courses of uneven lengths, bevelled, with cracks, and a few splashes of spilt candle wax."""
    import random
    rng = random.Random(29)
    width, height = 640, 360
    courses_high = 6
    course = height // courses_high
    # Stones per course: left edges, each stone 70 to 118 px (44 to 74 u) long; the course wraps round.
    courses = []
    for row in range(courses_high):
        edges, x = [], rng.randint(0, 60)
        start = x
        while x < start + width - 70:
            edges.append(x % width)
            x += rng.randint(70, 118)
        courses.append(sorted(edges))
    tones = {}
    for row in range(courses_high):
        for index in range(len(courses[row])):
            tones[(row, index)] = (rng.randint(-9, 9), rng.uniform(-0.04, 0.04))
    cracks = [(rng.randint(0, width), rng.randint(0, height), rng.uniform(0, math.pi), rng.randint(14, 30))
              for _ in range(7)]
    splashes = [wax_splash(rng, rng.randint(0, width), rng.randint(0, height), rng.uniform(5.5, 8.0))
                for _ in range(4)]
    image = canvas(width, height)
    for y in range(height):
        row = y // course
        edges = courses[row]
        ty = y - row * course
        for x in range(width):
            # The stone this pixel lies on and how far it is from that stone's edges.
            index = max(i for i in range(len(edges)) if edges[i] <= x) if x >= edges[0] else len(edges) - 1
            left = edges[index]
            right = edges[(index + 1) % len(edges)]
            tx = (x - left) % width
            length = (right - left) % width or width
            edge = min(tx, length - 1 - tx, ty, course - 1 - ty)
            shade, warm = tones[(row, index)]
            grain = ((x * 31 + y * 17) * 2654435761 >> 13) % 9 - 4
            if edge < 2:
                color = (40, 36, 42)
            else:
                # Mottling that wraps with the tile: two slow waves across each axis.
                mottle = 3.0 * math.sin(2 * math.pi * (x / width * 3 + y / height * 2) + row) + \
                    2.5 * math.sin(2 * math.pi * (x / width * 5 - y / height * 3) + index)
                v = int(84 + shade + grain + mottle)
                # Bevel: lit from the top left.
                if ty < 5 or tx < 5:
                    v += 10 - 2 * min(ty, tx)
                elif course - 1 - ty < 5 or length - 1 - tx < 5:
                    v -= 10 - 2 * min(course - 1 - ty, length - 1 - tx)
                color = (int(v * (1 + warm)), v - 4, int((v - 9) * (1 - warm)))
            for cx, cy, angle, reach in cracks:
                dx = ((x - cx + width / 2) % width) - width / 2
                dy = ((y - cy + height / 2) % height) - height / 2
                along = dx * math.cos(angle) + dy * math.sin(angle)
                across = -dx * math.sin(angle) + dy * math.cos(angle) + 1.2 * math.sin(along * 0.25)
                if 0 <= along <= reach and abs(across) < 0.8:
                    color = tuple(max(0, c - 34) for c in color)
            for cx, cy, shape in splashes:
                dx = ((x - cx + width / 2) % width) - width / 2
                dy = ((y - cy + height / 2) % height) - height / 2
                if abs(dx) > 40 or abs(dy) > 40:
                    continue
                depth = shape(dx, dy)
                below = shape(dx - 1, dy - 1.5)
                if depth > 0:
                    # Old tallow, a little translucent: the stone shows through where it thins, a shine
                    # towards the light where it pools.
                    cover = min(1.0, 0.55 + depth * 1.2)
                    wax = (232, 220, 188)
                    if shape(dx + 1.2, dy + 1.2) > 0.6 and depth > 0.45:
                        wax = (250, 246, 230)
                    color = tuple(int(w * cover + c * (1.0 - cover)) for w, c in zip(wax, color))
                elif below > 0:
                    color = tuple(int(c * 0.72) for c in color)  # its shadow on the stone
            image[y][x] = color + (255,)
    return image


def spark():
    """16 x 16 white four-pointed spark with a soft glow; emitters tint it."""
    image = canvas(16, 16)
    for y in range(16):
        for x in range(16):
            dx, dy = abs(x + 0.5 - 8), abs(y + 0.5 - 8)
            star = max(0.0, 1.0 - (dx * dy) / 3.0 - math.hypot(dx, dy) / 8.0)
            if star > 0:
                image[y][x] = (255, 255, 255, int(255 * min(1.0, star * 1.6)))
    return image


def smoke():
    """32 x 32 soft grey puff of three lumps, fading out at the edges."""
    image = canvas(32, 32)
    lumps = [(13, 17, 9), (20, 14, 8), (18, 21, 7)]
    for y in range(32):
        for x in range(32):
            cover = 0.0
            for cx, cy, radius in lumps:
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / radius
                cover = max(cover, 1.0 - d)
            if cover > 0:
                v = 200 + int(40 * cover)
                image[y][x] = (v, v, v, int(255 * min(1.0, cover * 1.8)))
    return image


def explosion_frame(step):
    """One of six 64 px explosion frames: a white flash with a shock ring, a lobed fireball (white core, yellow,
    orange, a red rim) throwing sparks, the fire breaking up into smoke with embers in it, and the smoke thinning."""
    import random
    rng = random.Random(1000 + step)
    image = canvas(64, 64)
    c = 32.0
    t = step / 5.0
    fire = [8, 19, 24, 25, 0, 0][step]
    smoke = [0, 0, 14, 24, 27, 29][step]
    lobes = [(rng.uniform(0.06, 0.14), k, rng.uniform(0, 2 * math.pi)) for k in (3, 5, 7)]
    holes = [(c + rng.uniform(-14, 14), c + rng.uniform(-14, 14), rng.uniform(4, 8)) for _ in range(3 + step)]
    embers = [(c + rng.uniform(-20, 20), c + rng.uniform(-20, 20)) for _ in range(10)]
    sparks = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.7, 1.0)) for _ in range(9)]
    for y in range(2, 62):
        for x in range(2, 62):
            dx, dy = x + 0.5 - c, y + 0.5 - c
            d = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            wobble = 1.0 + sum(a * math.sin(k * angle + p) for a, k, p in lobes)
            pixel = (0, 0, 0, 0)
            if smoke:
                r = smoke * wobble
                if d < r:
                    grey = 70 + int(30 * (d / r))
                    alpha = [0, 0, 150, 200, 190, 110][step] * (1.0 - (d / r) ** 3)
                    pixel = (grey, grey - 6, grey - 2, int(alpha))
            if fire:
                r = fire * wobble
                if d < r and not (step == 3 and any(math.hypot(x - hx, y - hy) < hr for hx, hy, hr in holes)):
                    u = d / r
                    if u < 0.3 and step < 3:
                        pixel = (255, 250, 226, 255)
                    elif u < 0.55:
                        pixel = (255, 216, 96, 255)
                    elif u < 0.82:
                        pixel = (246, 128, 40, 255)
                    else:
                        pixel = (196, 56, 30, 240)
            if step <= 1:
                ring = 12 + 16 * step
                if abs(d - ring) < 1.6:
                    pixel = blend_pixel(pixel, (255, 236, 190, 170))
            if 1 <= step <= 3:
                for direction, speed in sparks:
                    reach = (10 + 16 * step) * speed
                    sx, sy = c + math.cos(direction) * reach, c + math.sin(direction) * reach
                    if math.hypot(x + 0.5 - sx, y + 0.5 - sy) < 1.6:
                        pixel = (255, 222, 120, 255)
            if step >= 3:
                for ex, ey in embers[: 8 - step]:
                    if math.hypot(x + 0.5 - ex, y + 0.5 - ey) < 1.3 and pixel[3] > 0:
                        pixel = (255, 150, 60, 255)
            image[y][x] = pixel
    return image


def blend_pixel(under, over):
    """over drawn onto under, both RGBA tuples."""
    a = over[3] / 255.0
    out_a = a + under[3] / 255.0 * (1.0 - a)
    if out_a <= 0.0:
        return (0, 0, 0, 0)
    mix = [int((over[i] * a + under[i] * under[3] / 255.0 * (1.0 - a)) / out_a + 0.5) for i in range(3)]
    return (mix[0], mix[1], mix[2], int(out_a * 255 + 0.5))


def sheet(frames, cols, rows, cell):
    image = canvas(cols * cell, rows * cell)
    for index, frame in enumerate(frames):
        col, row = index % cols, index // cols
        for y in range(cell):
            image[row * cell + y][col * cell:(col + 1) * cell] = frame[y]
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


def dummy_frame(tilt):
    """The practice dummy: a straw sack on a post with a painted target, leaning by tilt pixels when struck."""
    image = canvas(32, 32)
    box(image, 15, 20, 17, 30, (110, 80, 52, 255))  # post
    box(image, 10, 29, 22, 31, (90, 70, 56, 255))  # foot
    ellipse(image, 16 + tilt, 14, 8, 9, (206, 172, 98, 255))
    ellipse(image, 18 + tilt, 15, 5, 7, (184, 150, 82, 255))
    disc(image, 16 + tilt, 13, 4.5, (200, 60, 50, 255))
    disc(image, 16 + tilt, 13, 2.8, (240, 230, 210, 255))
    disc(image, 16 + tilt, 13, 1.3, (200, 60, 50, 255))
    box(image, 8 + tilt, 8, 24 + tilt, 9, (140, 110, 60, 255))  # rope
    return outlined(image)


def bullet_frame(phase):
    """16 x 16 violet lantern shot with a hot core that pulses between the two frames."""
    image = canvas(16, 16)
    disc(image, 8, 8, 6.5 - phase, (170, 90, 240, 150))
    disc(image, 8, 8, 4.5, (200, 130, 255, 255))
    disc(image, 8, 8, 2.2 + phase, (255, 240, 255, 255))
    return image


def slash_frame(step):
    """The sword's sweep, a crescent opening to the right (the script turns it towards the aim)."""
    image = canvas(32, 32)
    start, end = -70 + step * 25, 10 + step * 25
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 12, y + 0.5 - 16
            r = math.hypot(dx, dy)
            a = math.degrees(math.atan2(-dy, dx))
            if 9 <= r <= 15 - step and start <= a <= end:
                t = (a - start) / (end - start)
                alpha = int(255 * (0.3 + 0.7 * t) * (1.0 - step * 0.18))
                image[y][x] = (255, 250, 220, alpha) if r > 12 - step * 0.5 else (255, 200, 110, alpha)
    return image


def portal_frame(step):
    """The exit portal, a ring of dawn light turning: six frames of a rotating spiral."""
    image = canvas(32, 32)
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            r = math.hypot(dx, dy)
            if r > 14:
                continue
            a = math.atan2(dy, dx) + step * math.pi / 3
            swirl = 0.5 + 0.5 * math.sin(a * 3 + r * 0.5)
            if r > 11:
                image[y][x] = (255, 214, 120, 255)
            else:
                v = int(120 + 120 * swirl * (1 - r / 14))
                image[y][x] = (min(255, v + 90), min(255, v + 50), 120 + v // 3, 230)
    return outlined(image)


def ring():
    """128 x 128 white ring with a soft inside edge; sprites tint it (Krono Strike, the Time Stop field)."""
    image = canvas(128, 128)
    for y in range(128):
        for x in range(128):
            d = math.hypot(x + 0.5 - 64, y + 0.5 - 64) / 62.0
            if d <= 1.0:
                alpha = 1.0 if d > 0.9 else max(0.0, (d - 0.45) / 0.45) ** 2 * 0.6
                if alpha > 0:
                    image[y][x] = (255, 255, 255, int(255 * alpha))
    return image


def heart_frame(full):
    """16 px heart drawn doubled into a 32 px cell: red when full, a dark hollow when lost."""
    image = canvas(16, 16)
    color = (226, 52, 64, 255) if full else (70, 50, 60, 255)
    disc(image, 5.5, 6, 3.4, color)
    disc(image, 10.5, 6, 3.4, color)
    for y in range(6, 14):
        half = 6.8 * (14 - y) / 8
        for x in range(16):
            if abs(x + 0.5 - 8) <= half:
                image[y][x] = color
    if full:
        disc(image, 5, 5, 1.2, (255, 180, 180, 255))
    # An opaque outline: the HUD's hearts stand over the courtyard, and a bright flame behind a soft one tinted it
    # until the heart looked to be behind the flame.
    return outlined(image, (34, 24, 40, 255))


def ability_icon(kind):
    """32 px icons on a dark square plate (the HUD's cooldown cover is square too): sword (attack), boots (dash),
    burst (Krono Strike), hourglass."""
    image = canvas(32, 32)
    box(image, 2, 2, 30, 30, (40, 30, 52, 255))
    for x0, y0 in ((2, 2), (29, 2), (2, 29), (29, 29)):
        box(image, x0, y0, x0 + 1, y0 + 1, (0, 0, 0, 0))
    box(image, 2, 2, 30, 3, (92, 74, 116, 255))
    gold, light = (240, 196, 96, 255), (250, 246, 230, 255)
    if kind == 0:
        for i in range(14):
            box(image, 8 + i, 23 - i, 10 + i, 25 - i, light)
        box(image, 9, 19, 14, 21, gold)
        box(image, 11, 17, 13, 23, gold)
    elif kind == 1:
        box(image, 11, 8, 17, 20, (160, 110, 70, 255))
        box(image, 11, 18, 24, 24, (160, 110, 70, 255))
        for i in range(3):
            box(image, 4, 10 + i * 5, 9, 11 + i * 5, light)
    elif kind == 2:
        for k in range(8):
            a = k * math.pi / 4
            for r in range(4, 13):
                disc(image, 16 + math.cos(a) * r, 16 + math.sin(a) * r, 1.2, gold)
        disc(image, 16, 16, 4, light)
    else:
        box(image, 9, 6, 23, 8, gold)
        box(image, 9, 24, 23, 26, gold)
        for y in range(8, 24):
            half = 1 + abs(y - 16) * 0.7
            for x in range(32):
                if abs(x + 0.5 - 16) <= half:
                    image[y][x] = (190, 220, 255, 255) if (y > 18 or y < 12) else light
    return image


def wall_tile():
    """64 x 64 tileable courtyard wall: dark stone blocks with mortar lines."""
    image = canvas(64, 64)
    for y in range(64):
        row = y // 16
        for x in range(64):
            xs = (x + (row % 2) * 16) % 64
            edge = min(xs % 32, 31 - xs % 32, y % 16, 15 - y % 16)
            grain = ((x * 13 + y * 29) * 2654435761 >> 12) % 9
            v = 40 if edge < 1 else 66 + grain + ((xs // 32 + row) % 3) * 5
            image[y][x] = (v, v - 6, v + 4, 255)
    return image


# The courtyard walls, drawn at 1 px per world unit. Each piece runs from the arena's edge outwards: a strip of
# shadow on the floor (WALL_SHADOW units inside the arena), then the wall, then the dark beyond it.
WALL_SHADOW = 12
WALL_DEPTH = 260  # how far past the arena's edge the view can reach with the player at a wall


def block_shade(x, y, block_w, block_h, offset):
    """A course of stone blocks: (edge distance, block tone) for a pixel, with every other course shifted."""
    row = y // block_h
    xs = x + (offset if row % 2 else 0)
    tx, ty = xs % block_w, y % block_h
    edge = min(tx, block_w - 1 - tx, ty, block_h - 1 - ty)
    tone = ((xs // block_w) * 7 + row * 3) % 5
    return edge, tone


def wall_piece(length, face):
    """One wall: `length` units along the arena's edge (x), WALL_SHADOW + depth units across (y, the arena's side
    at the bottom). With `face` the wall shows its front, a course of lit blocks under a capstone ledge, as the
    north wall of a courtyard seen from above and a little south does; without, only its capstones."""
    depth = WALL_DEPTH if not face else 160
    height = WALL_SHADOW + depth
    image = canvas(length, height)
    face_height = 30 if face else 0
    cap = 14
    for y in range(height):
        d = height - 1 - y  # units from the image's arena side
        for x in range(length):
            grain = ((x * 13 + y * 29) * 2654435761 >> 12) % 7
            if d < WALL_SHADOW:
                # Shadow on the floor, darkest at the foot of the wall.
                alpha = int(150 * (1.0 - d / WALL_SHADOW) ** 1.5)
                image[y][x] = (10, 6, 14, alpha)
                continue
            w = d - WALL_SHADOW
            if w < face_height:
                edge, tone = block_shade(x, w, 34, 10, 17)
                v = 70 + tone * 4 + grain - (w < 3) * 14 + (w > face_height - 4) * 6
                color = (40, 34, 44) if edge < 1 else (v, v - 8, v + 2)
            elif w < face_height + cap:
                c = w - face_height
                edge, tone = block_shade(x, c, 48, cap, 24)
                v = 104 + tone * 4 + grain - (c < 2) * 26 + (c > cap - 3) * 10
                color = (54, 48, 58) if edge < 1 and c >= 2 else (v, v - 6, v + 4)
            else:
                # The wall's broad top, fading into the dark beyond the courtyard.
                far = min(1.0, (w - face_height - cap) / 90.0)
                edge, tone = block_shade(x, w, 56, 28, 28)
                v = int((50 + tone * 3 + grain) * (1.0 - 0.7 * far))
                color = (int(v * 0.6), int(v * 0.5), int(v * 0.7)) if edge < 1 else (v, v - 5, v + 6)
            image[y][x] = color + (255,)
    return image


def wall_images():
    """The walls of the two courtyards: MVP (960 x 600 u) and the tutorial's (640 x 400 u). The north and south
    pieces span the width and both side walls; a side piece spans the height between them, mirrored for east."""
    for name, width, height in (("mvp", 960, 600), ("tutorial", 640, 400)):
        span = width + 2 * WALL_DEPTH
        write_png(os.path.join(GAME_IMAGES, "wall_%s_north.png" % name), span, WALL_SHADOW + 160, 4,
                  wall_piece(span, True))
        south = wall_piece(span, False)
        write_png(os.path.join(GAME_IMAGES, "wall_%s_south.png" % name), span, len(south), 4, south[::-1])
        side = wall_piece(height, False)
        # Turned a quarter, the arena's side on the left: the east wall; the west wall mirrors it.
        turned = [[side[len(side) - 1 - x][y] for x in range(len(side))] for y in range(height)]
        write_png(os.path.join(GAME_IMAGES, "wall_%s_side.png" % name), len(side), height, 4, turned)


def candle_frame(sway):
    """A tall courtyard candle on an iron stand; its flame sways between frames."""
    image = canvas(32, 32)
    box(image, 12, 27, 20, 30, (60, 56, 64, 255))
    box(image, 15, 22, 17, 27, (60, 56, 64, 255))
    box(image, 13, 12, 19, 23, (238, 228, 204, 255))
    box(image, 17, 12, 19, 23, (212, 198, 166, 255))
    box(image, 15, 10, 16, 12, (60, 50, 40, 255))
    flame(image, 15.5, 10, 8, sway)
    return outlined(image)


def game_images():
    idle = [wick_frame(sway, blink, 0) for sway, blink in [(0, False), (1, False), (0, False), (-1, True)]]
    run = [shifted(wick_frame(sway, False, lean), 0, bob) for sway, lean, bob in
           [(-1, 1, 0), (-2, 1, -1), (-2, 1, 0), (-1, 1, 0), (-2, 1, -1), (-3, 1, 0)]]
    dash = [wick_frame(-3, False, 2, 7), shifted(wick_frame(-4, True, 2, 6), 1, 0)]
    death = [wick_frame(0, True, 0, height, melt) for height, melt in [(9, 0), (7, 2), (5, 4), (3, 6), (1, 8), (0, 10)]]
    wick_sheets = {"player_idle": idle, "player_run": run, "player_dash": dash, "player_death": death}
    for name, frames in wick_sheets.items():
        write_png(os.path.join(GAME_IMAGES, name + ".png"), 64 * len(frames), 64, 4,
                  strip([outlined(f) for f in frames]))

    enemy_sheets = {
        "chaser_walk": [chaser_frame(1.0, 1.0), chaser_frame(1.08, 0.92), chaser_frame(1.0, 1.0),
                        chaser_frame(0.93, 1.07)],
        "chaser_attack": [chaser_frame(1.16, 0.84, -1, True), chaser_frame(0.86, 1.08, 3),
                          chaser_frame(1.0, 1.0, 1, True)],
        "bomber_walk": [bomber_frame(0, 1.4), bomber_frame(-1, 1.9), bomber_frame(0, 1.4), bomber_frame(1, 1.1)],
        "bomber_fuse": [bomber_frame(0, 2.2, True), bomber_frame(0, 1.4), bomber_frame(-1, 2.6, True),
                        bomber_frame(0, 1.6)],
        "ranger_walk": [ranger_frame(0, 0, 1.2), ranger_frame(-1, 1, 1.2), ranger_frame(0, 0, 1.2),
                        ranger_frame(-1, -1, 1.2)],
        "ranger_shoot": [ranger_frame(0, 0, 2), ranger_frame(0, 0, 3.5), ranger_frame(0, 0, 5)],
    }
    for name, frames in enemy_sheets.items():
        write_png(os.path.join(GAME_IMAGES, name + ".png"), 64 * len(frames), 64, 4, strip(frames))
    # Drawn at the sheet's 64 px, not doubled from 32: the fireball needs the detail.
    write_png(os.path.join(GAME_IMAGES, "explosion.png"), 64 * 6, 64, 4,
              sheet([explosion_frame(step) for step in range(6)], 6, 1, 64))

    # The splash scene's Wick: the original eight idle frames, now in one row.
    frames = [wick_frame(sway, blink, lean) for sway, blink, lean in
              [(0, False, 0), (1, False, 0), (2, False, 0), (1, True, 0),
               (-1, False, 0), (-2, False, 1), (-1, False, 1), (0, True, 0)]]
    write_png(os.path.join(GAME_IMAGES, "wick_idle.png"), 256, 32, 4, sheet(frames, 8, 1, 32))
    write_png(os.path.join(GAME_IMAGES, "ember.png"), 32, 32, 4, ember())
    write_png(os.path.join(GAME_IMAGES, "menu_background.png"), 512, 288, 4, menu_background())
    write_png(os.path.join(GAME_IMAGES, "arena_floor.png"), 640, 360, 4, arena_floor())
    write_png(os.path.join(GAME_IMAGES, "spark.png"), 16, 16, 4, spark())
    write_png(os.path.join(GAME_IMAGES, "smoke.png"), 32, 32, 4, smoke())
    write_png(os.path.join(GAME_IMAGES, "color.png"), 4, 4, 4, canvas(4, 4, (255, 255, 255, 255)))

    combat_sheets = {
        "dummy": [dummy_frame(0), dummy_frame(2)],
        "slash": [slash_frame(step) for step in range(4)],
        "portal": [portal_frame(step) for step in range(6)],
        "candle_prop": [candle_frame(s) for s in (0, 1, 0, -1)],
    }
    for name, frames in combat_sheets.items():
        write_png(os.path.join(GAME_IMAGES, name + ".png"), 64 * len(frames), 64, 4, strip(frames))
    write_png(os.path.join(GAME_IMAGES, "bullet.png"), 32, 16, 4, sheet([bullet_frame(0), bullet_frame(1)], 2, 1, 16))
    write_png(os.path.join(GAME_IMAGES, "heart.png"), 64, 32, 4,
              sheet([doubled(heart_frame(True)), doubled(heart_frame(False))], 2, 1, 32))
    write_png(os.path.join(GAME_IMAGES, "ability_icons.png"), 256, 64, 4, strip([ability_icon(k) for k in range(4)]))
    write_png(os.path.join(GAME_IMAGES, "ring.png"), 128, 128, 4, ring())
    write_png(os.path.join(GAME_IMAGES, "wall.png"), 64, 64, 4, wall_tile())
    wall_images()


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
    # One-texel checks of two far-apart colours: every level below the full-size image is a third colour, so a
    # draw that reads one shows it.
    checker = [[(255, 40, 0, 255) if (x + y) % 2 else (0, 90, 255, 255) for x in range(16)] for y in range(16)]
    write_png(os.path.join(TEST_IMAGES, "checker.png"), 16, 16, 4, checker)
    # Four flat quadrants, so that where the repeating background lands can be read off a pixel's colour.
    quadrants = [[QUADRANT_COLORS[(y >= 8) * 2 + (x >= 8)] for x in range(16)] for y in range(16)]
    write_png(os.path.join(BACKGROUND_TEST_IMAGES, "quadrants.png"), 16, 16, 4, quadrants)

if __name__ == "__main__":
    game_images()
    test_images()
