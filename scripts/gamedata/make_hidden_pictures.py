#!/usr/bin/env python3
"""Draws the hidden animations' pictures of the room canvas: Files/images/creature.gif and runner.gif.

creature.gif: three frames of a floating jelly creature, 38 x 35 pixels each, side by side (its dome
breathes and its three cores turn from frame to frame). runner.gif: sixteen frames of a small running
horse, 55 x 50 pixels each, side by side, one gallop stride. Both have a transparent background (index 0).
Every pixel is computed here.

    python3 scripts/gamedata/make_hidden_pictures.py [--check] [--out FILES_DIR]

--check draws in memory and compares with the files on disk; it exits 1 when they differ.
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_markers import gif, picture_main  # noqa: E402  (the shared GIF encoder)

CREATURE = "images/creature.gif"
RUNNER = "images/runner.gif"
CREATURE_W, CREATURE_H, CREATURE_FRAMES = 38, 35, 3
RUNNER_W, RUNNER_H, RUNNER_FRAMES = 55, 50, 16

CREATURE_COLOURS = [
    (0, 0, 0),           # 0 transparent
    (0x20, 0x60, 0x28),  # 1 membrane edge
    (0x60, 0xC8, 0x58),  # 2 membrane
    (0xA8, 0xF0, 0x98),  # 3 membrane shine
    (0xC0, 0x28, 0x30),  # 4 core
    (0xF8, 0x80, 0x70),  # 5 core light
    (0xE8, 0xE0, 0xC8),  # 6 fangs
    (0x58, 0x40, 0x30),  # 7 fang shade
]

RUNNER_COLOURS = [
    (0, 0, 0),           # 0 transparent
    (0x30, 0x20, 0x18),  # 1 outline
    (0xC8, 0x88, 0x48),  # 2 coat
    (0xE8, 0xB8, 0x78),  # 3 coat light
    (0x70, 0x40, 0x90),  # 4 mane and tail
    (0x20, 0x20, 0x20),  # 5 hooves and eye
    (0xF8, 0xF8, 0xF8),  # 6 eye shine
]


def blank(w, h):
    return [[0] * w for _ in range(h)]


def put(px, x, y, c):
    if 0 <= y < len(px) and 0 <= x < len(px[0]):
        px[y][x] = c


def ellipse(px, cx, cy, rx, ry, c):
    for y in range(len(px)):
        for x in range(len(px[0])):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                px[y][x] = c


def line(px, x0, y0, x1, y1, c, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1) * 2
    r = width / 2
    for i in range(int(steps) + 1):
        t = i / steps
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        for yy in range(int(math.floor(y - r)), int(math.ceil(y + r)) + 1):
            for xx in range(int(math.floor(x - r)), int(math.ceil(x + r)) + 1):
                if (xx + 0.5 - x) ** 2 + (yy + 0.5 - y) ** 2 <= r * r + 0.25:
                    put(px, xx, yy, c)


def outline(px, fill_colours, edge):
    """Gives every filled pixel that touches the background the edge colour."""
    h, w = len(px), len(px[0])
    marks = []
    for y in range(h):
        for x in range(w):
            if px[y][x] in fill_colours:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < w and 0 <= ny < h) or px[ny][nx] == 0:
                        marks.append((x, y))
                        break
    for x, y in marks:
        px[y][x] = edge


def creature_frame(k):
    px = blank(CREATURE_W, CREATURE_H)
    squash = (0, 1, 2)[k]
    # Fangs below the dome, opening a little as the dome squashes.
    for side in (-1, 1):
        base = 19 + side * 5
        line(px, base, 23, base + side * (1 + squash), 31, 7, 3)
        line(px, base, 23, base + side * (1 + squash), 30, 6, 1.5)
    # The dome.
    ellipse(px, 19, 14 + squash * 0.5, 17 + squash * 0.5, 12 - squash, 2)
    outline(px, {2}, 1)
    # A shine on its upper left.
    ellipse(px, 12, 8 + squash * 0.5, 4, 2.2, 3)
    # Three cores on a slowly turning ring.
    for n in range(3):
        a = (n / 3 + k / 9) * 2 * math.pi
        cx, cy = 19 + 7 * math.cos(a), 16 + 2.5 * math.sin(a) + squash * 0.5
        ellipse(px, cx, cy, 3.2, 3.0, 4)
        put(px, int(cx) - 1, int(cy) - 1, 5)
    return px


def runner_frame(k):
    px = blank(RUNNER_W, RUNNER_H)
    phase = 2 * math.pi * k / RUNNER_FRAMES
    bob = 1.5 * math.sin(2 * phase)
    body_y = 24 + bob
    # Legs: hip or shoulder, knee, hoof; front legs lead the hind legs by half a stride, and the two
    # legs of a pair are a little apart in time (a gallop, running to the left).
    hips = [(15, 0.0), (18, 0.25), (36, 0.5), (39, 0.75)]
    for n, (hx, lag) in enumerate(hips):
        a = phase + 2 * math.pi * lag
        swing = 0.7 * math.sin(a)
        lift = max(0.0, math.cos(a)) * 5
        kx, ky = hx + 6 * math.sin(swing), body_y + 6 + 6 * math.cos(swing) - lift * 0.4
        fx, fy = kx + 4 * math.sin(swing - 0.4), min(46, ky + 8 - lift)
        colour = 1 if n in (1, 3) else 2  # the far legs darker
        line(px, hx, body_y + 3, kx, ky, colour, 3)
        line(px, kx, ky, fx, fy, colour, 2.5)
        line(px, fx - 1, fy + 1, fx + 1, fy + 1, 5, 2)
    # Tail, streaming to the right and swaying.
    sway = 2 * math.sin(phase)
    line(px, 44, body_y - 3, 52, body_y + 2 + sway, 4, 3)
    line(px, 50, body_y + 1 + sway, 53, body_y + 8 + sway, 4, 2.5)
    # Body and neck, head to the left.
    ellipse(px, 28, body_y, 15, 7, 2)
    line(px, 15, body_y - 2, 9, body_y - 11, 2, 7)
    ellipse(px, 7, body_y - 13, 6, 4.2, 2)
    ellipse(px, 2.5, body_y - 11.5, 2.8, 2.4, 2)
    outline(px, {2}, 1)
    # Light along the back, the mane, the eye.
    line(px, 20, body_y - 5, 38, body_y - 5, 3, 1.5)
    for n in range(4):
        mx = 10 + 2.5 * n
        line(px, mx, body_y - 14 + 3 * n, mx + 3 + sway * 0.5, body_y - 11 + 3 * n, 4, 2)
    put(px, 6, int(body_y - 14), 5)
    put(px, 5, int(body_y - 15), 6)
    # Ears.
    line(px, 8, body_y - 16, 9, body_y - 20, 1, 1.5)
    return px


def strip(frames):
    return [sum((f[y] for f in frames), []) for y in range(len(frames[0]))]


def pictures():
    creature = strip([creature_frame(k) for k in range(CREATURE_FRAMES)])
    runner = strip([runner_frame(k) for k in range(RUNNER_FRAMES)])
    assert len(creature[0]) == CREATURE_W * CREATURE_FRAMES and len(creature) == CREATURE_H
    assert len(runner[0]) == RUNNER_W * RUNNER_FRAMES and len(runner) == RUNNER_H
    return {
        CREATURE: gif(creature, CREATURE_COLOURS, transparent=0),
        RUNNER: gif(runner, RUNNER_COLOURS, transparent=0),
    }


def main(argv):
    return picture_main(argv, __doc__, pictures, "make_hidden_pictures.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
