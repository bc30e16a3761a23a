#!/usr/bin/env python3
"""Writes the icons of the shipped document type (share/vertical-icons/<Id> 16.ico and 32.ico)
and the default icons of a document type that comes from the server without icons
(share/Default.ico, share/Default32.ico).

Drawn here, pixel by pixel, so the files need nothing but this script: an activity (blue box)
linked to a state (green disc). 32-bit ICO files with a BMP payload, which every reader takes.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "share", "vertical-icons")
TYPE_ID = "DAZUVA BPM Suite"

BLUE, BLUE_EDGE = (0x72, 0x9F, 0xCF, 255), (0x20, 0x4A, 0x87, 255)
GREEN, GREEN_EDGE = (0x8A, 0xE2, 0x34, 255), (0x4E, 0x9A, 0x06, 255)
LINE = (0x2E, 0x34, 0x36, 255)


def draw(size):
    s = size / 16.0
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            px[y][x] = c

    # Link from the box to the disc.
    for i in range(int(5 * s), int(12 * s)):
        put(i, i, LINE)
        put(i + 1, i, LINE)
    # Activity: a box in the upper left.
    x0, y0, x1, y1 = 0, 0, int(8 * s) - 1, int(6 * s) - 1
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            put(x, y, BLUE_EDGE if edge else BLUE)
    # State: a disc in the lower right.
    cx, cy, r = 11.5 * s, 11.5 * s, 4.5 * s
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if d <= r:
                put(x, y, GREEN_EDGE if d > r - max(1.0, s) else GREEN)
    return px


PAPER, PAPER_EDGE = (0xF4, 0xF4, 0xF0, 255), (0x55, 0x57, 0x53, 255)


def draw_default(size):
    """A sheet with a folded corner and three lines of text."""
    s = size / 16.0
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    x0, y0, x1, y1 = int(2 * s), 0, int(14 * s) - 1, size - 1
    fold = int(4 * s)
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if x > x1 - fold + (y - y0):
                continue  # cut corner
            edge = x in (x0, x1) or y in (y0, y1) or x == x1 - fold + (y - y0)
            px[y][x] = PAPER_EDGE if edge else PAPER
    for line in (6, 9, 12):
        y = int(line * s)
        for x in range(int(4 * s), int(12 * s)):
            if px[y][x] == PAPER:
                px[y][x] = BLUE_EDGE
    return px


def ico(size, drawing=draw):
    px = drawing(size)
    xor = b"".join(struct.pack("BBBB", b, g, r, a) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # the alpha channel decides; nothing masked
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def main():
    os.makedirs(ROOT, exist_ok=True)
    for size in (16, 32):
        with open(os.path.join(ROOT, "%s %d.ico" % (TYPE_ID, size)), "wb") as f:
            f.write(ico(size))
    share = os.path.dirname(ROOT)
    for size, name in ((16, "Default.ico"), (32, "Default32.ico")):
        with open(os.path.join(share, name), "wb") as f:
            f.write(ico(size, draw_default))


if __name__ == "__main__":
    main()
