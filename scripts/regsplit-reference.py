#!/usr/bin/env python3
"""Reference timing for regsplit's decomposition, written with a general-purpose polygon library.

For every maximum region of B.p / B.mr (every block of the first code): the convex piece of the point beside each
contour side (the intersection of the contour half-planes that hold it), the distinct pieces,
the overlap of every pair of them, and the area of their union against the region's area.
It does the same kind of work as regsplit's decomposition, not the same listing; it is a yardstick
for regsplit's speed, not a part of the suite.

    build/benchmarks/regsplit_map_benchmark --write-map=/tmp/map300    # the 300-trace map
    build/benchmarks/regsplit_map_benchmark --write-large-map=/tmp/map700
    /usr/bin/python3 scripts/regsplit-reference.py /tmp/map300

Needs python3-shapely (Debian package), hence the system's python3.
"""
import math
import sys
import time

from shapely.geometry import Polygon
from shapely.ops import unary_union


def ints(line):
    return [int(t) for t in line.split()]


def read_map(folder):
    with open(folder + "/B.p", encoding="latin-1") as f:
        pl = f.read().splitlines()
    n = int(pl[3].split()[0])
    pts = {}
    for line in pl[4:4 + n]:
        pts[int(line[0:5])] = (float(line[5:15]), float(line[15:25]))
    with open(folder + "/B.mr", encoding="latin-1") as f:
        ml = f.read().splitlines()
    # Blocks of three header lines (title, family count, code) and their regions, as regsplit
    # reads them: every block of the first code whose region numbers run on from those before
    # (an empty block is not the end); another code, or numbers that start again, end the map.
    regions = []
    i = 0
    last = 0
    first_code = None
    while i + 2 < len(ml):
        code = "".join(ch for ch in ml[i + 2] if ch.isdigit())
        if first_code is None:
            first_code = code
        elif code != first_code:
            break
        i += 3
        restart = False
        while i < len(ml):
            head = ml[i].split()
            try:
                number, nnodes = int(head[0]), int(head[1])
            except (ValueError, IndexError):
                break
            if number <= last:
                restart = True
                break
            last = number
            i += 1
            nodes = []
            while len(nodes) < nnodes:
                nodes += ints(ml[i])
                i += 1
            fams = []
            while len(fams) < nnodes - 1:
                fams += ints(ml[i])
                i += 1
            regions.append([pts[v] for v in nodes[:-1]][::-1])
        if restart:
            break
        while i < len(ml) and not ml[i].strip():
            i += 1
    return regions


def split(region):
    n = len(region)
    lines = []
    for k in range(n):
        (x1, y1), (x2, y2) = region[k], region[(k + 1) % n]
        L = math.hypot(x2 - x1, y2 - y1)
        a, b = -(y2 - y1) / L, (x2 - x1) / L  # inward normal of a counter-clockwise contour
        lines.append((a, b, a * x1 + b * y1, (x1 + x2) / 2, (y1 + y2) / 2))
    xs = [p[0] for p in region]
    ys = [p[1] for p in region]
    big = 10 * (max(xs) - min(xs) + max(ys) - min(ys) + 1)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    pieces = {}
    for (a0, b0, d0, mx, my) in lines:
        px, py = mx + 1e-9 * a0, my + 1e-9 * b0
        poly = Polygon([(cx - big, cy - big), (cx + big, cy - big), (cx + big, cy + big), (cx - big, cy + big)])
        for (a, b, d, _, _) in lines:
            if a * px + b * py >= d - 1e-5:
                # the half-plane a x + b y >= d as a large polygon
                ox, oy = a * d, b * d
                tx, ty = -b, a
                half = Polygon([(ox + tx * big, oy + ty * big), (ox - tx * big, oy - ty * big),
                                (ox - tx * big + a * 2 * big, oy - ty * big + b * 2 * big),
                                (ox + tx * big + a * 2 * big, oy + ty * big + b * 2 * big)])
                poly = poly.intersection(half)
        if poly.area > 1e-9:
            key = tuple(sorted((round(x, 4), round(y, 4)) for x, y in poly.exterior.coords[:-1]))
            pieces.setdefault(key, poly)
    kept = list(pieces.values())
    overlaps = 0.0
    for i in range(len(kept)):
        for j in range(i + 1, len(kept)):
            overlaps += kept[i].intersection(kept[j]).area
    return len(kept), unary_union(kept).area, Polygon(region).area


def main():
    regions = read_map(sys.argv[1] if len(sys.argv) > 1 else ".")
    t0 = time.perf_counter()
    total = 0
    for r in regions:
        count, union, area = split(r)
        total += count
    t1 = time.perf_counter()
    print(f"{len(regions)} regions, {total} convex pieces, {t1 - t0:.3f} s")


if __name__ == "__main__":
    main()
