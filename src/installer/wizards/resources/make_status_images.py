#!/usr/bin/env python3
# Copyright Quorvane. All rights reserved.
# Draws the installer's own pictures as PNG resources: the summary page's status images, a
# white tick on a green disc after a successful run (901) and a white cross on a red disc
# after a failed one (902). They are drawn at 192 x 192 pixels on a transparent ground, twice
# the 96 x 96 box that shows them, so the box scales them down cleanly at every screen
# scale. Run it from this folder to draw the files again; it uses the toolkit's helpers.
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "ui" / "draw" / "resources"))
from make_images import WHITE, render, segment_distance, write_images  # noqa: E402

SIZE = 192
SCALE = SIZE / 100  # the shapes below are laid out on 100 x 100


def disc_with_mark(disc, mark):
    """A disc of `disc` colour with a white mark; both tests take 100 x 100 units."""
    return render(SIZE, [(disc, lambda x, y: math.hypot(x / SCALE - 50, y / SCALE - 50) <= 46),
                         (WHITE, lambda x, y: mark(x / SCALE, y / SCALE))])


def tick(x, y):
    return min(segment_distance(x, y, 27, 52, 43, 68), segment_distance(x, y, 43, 68, 73, 34)) <= 7


def cross(x, y):
    return min(segment_distance(x, y, 32, 32, 68, 68), segment_distance(x, y, 68, 32, 32, 68)) <= 7


if __name__ == "__main__":
    write_images({901: disc_with_mark((46, 160, 67), tick), 902: disc_with_mark((200, 48, 48), cross)})
