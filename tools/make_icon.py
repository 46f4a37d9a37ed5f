#!/usr/bin/env python3
"""Draws the program's 32 x 32, 16-colour window icon (a brass saxophone on a round dark badge) as icons/tovalune.ico."""
import math
import struct
import sys

W = H = 32
PALETTE = [  # index: (r, g, b)
    (0, 0, 0), (28, 32, 52), (48, 56, 88), (255, 255, 255),
    (214, 160, 52), (240, 196, 92), (150, 104, 28), (255, 230, 160),
    (90, 60, 20), (70, 80, 120), (200, 200, 210), (120, 130, 170),
    (255, 210, 120), (180, 130, 40), (60, 40, 10), (230, 230, 240),
]


def draw():
    px = [[None] * W for _ in range(H)]  # None = transparent
    cx, cy, r = 15.5, 15.5, 15.6
    for y in range(H):
        for x in range(W):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                px[y][x] = 1 if d < r - 1.5 else 2
    # body: a curved tube from the neck (top right) down to the bow (bottom) and up into the bell (left)
    def disc(x0, y0, rad, c):
        for y in range(H):
            for x in range(W):
                if math.hypot(x - x0, y - y0) <= rad and px[y][x] is not None:
                    px[y][x] = c
    for i in range(40):
        t = i / 39
        x = 21 - 3 * t
        y = 6 + 17 * t
        disc(x, y, 1.6 + 1.4 * t, 4)
    for i in range(20):
        a = math.pi * i / 19
        disc(13 - 5 * math.cos(a) * 0 + 5 * math.cos(a) * 0.0 + (18 - 5) / 2 + 5 * math.cos(a) - 2.5,
             23 + 4 * math.sin(a), 3.0, 4)
    for i in range(20):
        t = i / 19
        disc(10 - 1 * t, 22 - 12 * t, 3.0 + 1.2 * t, 4)
    disc(9, 9, 4.2, 5)
    disc(9, 9, 2.4, 6)
    # neck and mouthpiece
    for i in range(8):
        disc(21 + i * 0.6, 6 - i * 0.4, 1.0, 13)
    disc(26, 3, 1.0, 8)
    # keys
    for k, (x, y) in enumerate([(19, 11), (18, 15), (17, 19), (12, 14), (12, 18)]):
        disc(x, y, 1.0, 7)
    # highlight
    for i in range(12):
        t = i / 11
        disc(20.2 - 3 * t, 7 + 13 * t, 0.45, 12)
    return px


def ico(px):
    xor_stride = ((W * 4 + 31) // 32) * 4
    and_stride = ((W + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up rows
        row = bytearray(xor_stride)
        mrow = bytearray(and_stride)
        for x in range(W):
            c = px[y][x]
            idx = 0 if c is None else c
            row[x // 2] |= idx << 4 if x % 2 == 0 else idx
            if c is None:
                mrow[x // 8] |= 0x80 >> (x % 8)
        xor += row
        mask += mrow
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    bih = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = bih + pal + xor + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", W, H, 16, 0, 1, 4, len(image), 6 + 16)
    return header + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "icons/tovalune.ico"
    with open(out, "wb") as f:
        f.write(ico(draw()))
