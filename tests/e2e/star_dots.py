#!/usr/bin/env python3
"""How far the star dots of one map stand from those of another: finds the
white dots (8-connected runs of pure white pixels) of two PNG pictures of
the same size, pairs each dot of the first with the nearest dot of the
second, and prints "dots=N worst=D" (D in pixels, between the dots'
centres). Usage: star_dots.py FIRST.png SECOND.png"""
import math
import sys

from png_rows import rows


def dots(path):
    (width, height), lines = rows(path)
    step = len(lines[0]) // width
    white = set()
    for y, line in enumerate(lines):
        for x in range(width):
            if line[x * step:x * step + 3] == b"\xff\xff\xff":
                white.add((x, y))
    centres = []
    while white:
        stack = [white.pop()]
        points = []
        while stack:
            x, y = stack.pop()
            points.append((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    if (x + dx, y + dy) in white:
                        white.remove((x + dx, y + dy))
                        stack.append((x + dx, y + dy))
        centres.append((sum(p[0] for p in points) / len(points),
                        sum(p[1] for p in points) / len(points)))
    return centres


first, second = dots(sys.argv[1]), dots(sys.argv[2])
if not first or not second:
    sys.exit("no star dots")
worst = max(min(math.dist(a, b) for b in second) for a in first)
print(f"dots={len(first)} worst={worst:.2f}")
