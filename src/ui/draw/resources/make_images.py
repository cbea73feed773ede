#!/usr/bin/env python3
# Copyright Quorvane. All rights reserved.
# Draws the toolkit's own pictures that every plug-in carries as PNG resources, one file per
# resource id and theme: the check mark of the check boxes (10004 on the Black theme, 11004
# on the Silver theme, 20004 the greyed mark of a disabled box), the menu button's mark
# (10007, 11007, 20007) and the message dialog's icons for errors (2108, 2208), warnings
# (10023, 11023), information (10003, 11003) and questions (10030, 11030). Marks are drawn at
# 48 x 48 pixels and icons at 100 x 100 on a transparent ground, so they stay sharp when a
# dialog scales them down. Run it from this folder to draw the files again; other pictures'
# scripts import its drawing helpers.
import math
import struct
import zlib

SAMPLES = 4  # per pixel and axis, to smooth the edges


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def inside_polygon(px, py, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def render(size, layers):
    """Layers are (colour, test) pairs, painted in order; test(x, y) says whether a point
    in pixel units is covered."""
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            for colour, test in layers:
                hits = sum(test(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                           for sy in range(SAMPLES) for sx in range(SAMPLES))
                cover = hits / (SAMPLES * SAMPLES)
                if cover == 0:
                    continue
                # "over" compositing in premultiplied terms
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def check_mark(ink):
    points = [(11, 25), (20, 34), (37, 14)]
    return render(48, [(ink, lambda x, y: min(segment_distance(x, y, *points[0], *points[1]),
                                             segment_distance(x, y, *points[1], *points[2])) <= 3.5)])


def menu_mark(ink):
    bars = (16, 24, 32)
    return render(48, [(ink, lambda x, y: any(segment_distance(x, y, 13, v, 35, v) <= 2.5 for v in bars))])


def error_icon(ground):
    return render(100, [((200, 48, 48), lambda x, y: math.hypot(x - 50, y - 50) <= 44),
                        (ground, lambda x, y: min(segment_distance(x, y, 33, 33, 67, 67),
                                                  segment_distance(x, y, 67, 33, 33, 67)) <= 6)])


def warning_icon(ground):
    triangle = [(50, 8), (94, 88), (6, 88)]
    return render(100, [((232, 176, 32), lambda x, y: inside_polygon(x, y, triangle)),
                        (ground, lambda x, y: segment_distance(x, y, 50, 36, 50, 62) <= 5.5
                         or math.hypot(x - 50, y - 76) <= 5.5)])


def information_icon(ground):
    return render(100, [((48, 120, 200), lambda x, y: math.hypot(x - 50, y - 50) <= 44),
                        (ground, lambda x, y: segment_distance(x, y, 50, 45, 50, 74) <= 6
                         or math.hypot(x - 50, y - 29) <= 6.5)])


def question_icon(ground):
    def hook(x, y):
        # the arc over the top, from the left end round to below the right, then the stem
        dx, dy = x - 50, y - 37
        angle = math.degrees(math.atan2(dy, dx))
        on_arc = abs(math.hypot(dx, dy) - 15) <= 6 and (angle <= 55 or angle >= 175)
        return (on_arc or math.hypot(x - 35, y - 37) <= 6
                or segment_distance(x, y, 58.6, 49.3, 50, 57) <= 6
                or segment_distance(x, y, 50, 57, 50, 62) <= 6)

    return render(100, [((48, 120, 200), lambda x, y: math.hypot(x - 50, y - 50) <= 44),
                        (ground, lambda x, y: hook(x, y) or math.hypot(x - 50, y - 77) <= 6.5)])


def png_bytes(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write_images(images):
    for number, pixels in images.items():
        with open(f"image_{number}.png", "wb") as f:
            f.write(png_bytes(pixels))


LIGHT, DARK, GREY, WHITE = (235, 235, 235), (40, 40, 40), (128, 128, 128), (255, 255, 255)
if __name__ == "__main__":
    write_images({
        10004: check_mark(LIGHT), 11004: check_mark(DARK), 20004: check_mark(GREY),
        10007: menu_mark(LIGHT), 11007: menu_mark(DARK), 20007: menu_mark(GREY),
        2108: error_icon(WHITE), 2208: error_icon(WHITE),
        10023: warning_icon(DARK), 11023: warning_icon(DARK),
        10003: information_icon(WHITE), 11003: information_icon(WHITE),
        10030: question_icon(WHITE), 11030: question_icon(WHITE),
    })
