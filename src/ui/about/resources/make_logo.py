#!/usr/bin/env python3
# Copyright Quorvane. All rights reserved.
# Draws the maker's logo in the two pictures every plug-in carries: maker_logo.png (PNG
# resource 203, light letters for the Black theme) and maker_logo_silver.png (resource
# 10203, dark letters for the Silver theme). A ring with a tail in the accent colour and the
# name in block capitals on a transparent ground, 300 x 60 pixels, so that it stays sharp
# where the About dialog shows it at 150 x 30 logical units on a high-resolution screen.
# Run it from this folder to draw the files again.
import math
import struct
import zlib

WIDTH, HEIGHT = 300, 60
ACCENT = (43, 179, 192)
INKS = {"maker_logo.png": (218, 218, 218), "maker_logo_silver.png": (48, 48, 48)}

# 5 x 7 block capitals of the name.
GLYPHS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}
CELL, LEFT, TOP, ADVANCE = 5, 70, 13, 29


def ring_coverage(x, y):
    # The ring: radius 22 around (30, 30), 6 pixels thick, with a tail to the lower right;
    # 4 x 4 samples per pixel smooth its edge.
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            on_ring = 16 <= math.hypot(px - 30, py - 30) <= 22
            along, across = (px - 38) + (py - 38), (px - 38) - (py - 38)
            on_tail = 0 <= along <= 24 and abs(across) <= 3.5
            inside += on_ring or on_tail
    return inside / 16


def draw(ink):
    pixels = [[(0, 0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(64):
            coverage = ring_coverage(x, y)
            if coverage:
                pixels[y][x] = ACCENT + (round(255 * coverage),)
    for i, letter in enumerate("QUORVANE"):
        for row, bits in enumerate(GLYPHS[letter]):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(CELL):
                    for dx in range(CELL):
                        pixels[TOP + row * CELL + dy][LEFT + i * ADVANCE + col * CELL + dx] = ink + (255,)
    return pixels


def png_bytes(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


for name, ink in INKS.items():
    with open(name, "wb") as f:
        f.write(png_bytes(draw(ink)))
