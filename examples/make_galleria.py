#!/usr/bin/env python3
"""Generates the example data set "galleria": a vertical tunnel wall 40 m wide and 20 m high,
facing south, cut by three joint families.

Writes galleria.ril (survey), galleria.tit (titles), galleria.PAR (face parameters),
galleria.FAM (families: the chosen means, every generated record a member of its family)
and galleria.RJP (the block-pyramid code of a removable key block, checked below by block
theory). Orientations are Fisher-distributed around the family means; trace positions and
lengths are drawn at random; the seed is fixed, so the output is always the same.

Run:  python3 examples/make_galleria.py [output folder]   (default: examples/galleria)
Prints the joint-pyramid analysis that justifies the chosen code.
"""

import math
import os
import random
import sys

SEED = 47
FACE = dict(unit_weight=2.7, parameter2=0.0, dip=90.0, dip_direction=180.0, width=40.0, height=20.0)
# (dip, dip direction, Fisher kappa, record count, friction angle range, cohesion range t/m2)
FAMILIES = [
    (55.0, 160.0, 60.0, 26, (30.0, 38.0), (0.0, 1.0)),
    (70.0, 250.0, 50.0, 25, (28.0, 35.0), (0.0, 1.5)),
    (65.0, 80.0, 50.0, 24, (32.0, 40.0), (0.5, 2.0)),
]
TRACE_LENGTH = (6.0, 20.0)
MIN_TRACE = 4.0
CODE_FACE_DIGIT = "1"  # the block lies in the rock: the lower half-space of the face


# ---- number text: at most seven decimals, point separator, "-.5" for negative fractions ----
def format_number_dot(value):
    text = "%.7f" % value
    text = text.rstrip("0")
    if text.endswith("."):
        text = text[:-1]
    if text in ("-0", ""):
        text = "0"
    if text.startswith("-0."):
        text = "-" + text[2:]
    return text


def print_zones(items, zone=14):
    out = ""
    for i, item in enumerate(items):
        if i > 0:
            out = out.ljust((len(out) // zone + 1) * zone)
        out += item
    return out


def write_lines(path, lines):
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    with open(path, "wb") as f:
        f.write(data)


# ---- vectors: x east, y north, z up ----
def normal_of(dip, dip_direction):
    """Upward unit normal of a plane given by dip and dip direction in degrees."""
    d, a = math.radians(dip), math.radians(dip_direction)
    return (math.sin(d) * math.sin(a), math.sin(d) * math.cos(a), math.cos(d))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(v):
    n = math.sqrt(dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n)


def plane_of(normal):
    """Dip and dip direction (degrees) of the plane with this normal (either sense)."""
    n = normal if normal[2] >= 0 else (-normal[0], -normal[1], -normal[2])
    dip = math.degrees(math.acos(max(-1.0, min(1.0, n[2]))))
    dip_direction = math.degrees(math.atan2(n[0], n[1])) % 360.0
    return dip, dip_direction


def fisher_sample(rng, mean, kappa):
    """A unit vector from the Fisher distribution about `mean`."""
    u = rng.random()
    w = 1.0 + math.log(u + (1.0 - u) * math.exp(-2.0 * kappa)) / kappa
    phi = 2.0 * math.pi * rng.random()
    r = math.sqrt(max(0.0, 1.0 - w * w))
    # an orthonormal frame around the mean
    helper = (1.0, 0.0, 0.0) if abs(mean[0]) < 0.9 else (0.0, 1.0, 0.0)
    e1 = unit(cross(mean, helper))
    e2 = cross(mean, e1)
    return unit(tuple(w * mean[k] + r * (math.cos(phi) * e1[k] + math.sin(phi) * e2[k]) for k in range(3)))


# ---- traces on the face: the face-plane view of the trace-map page (x along the face to the
# right seen from the open side, y up the face); the wall is vertical, so x is east and y is up ----
FACE_NORMAL = normal_of(FACE["dip"], FACE["dip_direction"])


def trace_direction(dip, dip_direction):
    t = cross(normal_of(dip, dip_direction), FACE_NORMAL)
    # for the vertical south-facing wall the turn into face coordinates is the identity
    dx, dy = t[0], t[2]
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    if dy < 0 or (dy == 0 and dx < 0):
        dx, dy = -dx, -dy
    return dx, dy


def place_trace(rng, direction, width, height, trace_length=TRACE_LENGTH, min_trace=MIN_TRACE):
    """Start point (the lower end) and length of a trace that lies on the face: a centre drawn
    over the whole face, a length drawn at random, the segment cut where it leaves the face."""
    ux, uy = direction
    while True:
        cx, cy = rng.uniform(0.0, width), rng.uniform(0.0, height)
        half = rng.uniform(*trace_length) / 2.0
        t0, t1 = -half, half
        for p, u, high in ((cx, ux, width), (cy, uy, height)):
            if abs(u) < 1e-12:
                continue
            a, b = (0.0 - p) / u, (high - p) / u
            t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
        # start to the centimetre, as surveyed, and a length that keeps the end on the face
        x0 = min(max(round(cx + t0 * ux, 2), 0.0), width)
        y0 = min(max(round(cy + t0 * uy, 2), 0.0), height)
        limit = t1 - t0
        if ux > 1e-12:
            limit = min(limit, (width - x0) / ux)
        elif ux < -1e-12:
            limit = min(limit, x0 / -ux)
        if uy > 1e-12:
            limit = min(limit, (height - y0) / uy)
        limit = math.floor(limit * 100.0) / 100.0
        if limit >= min_trace:
            return x0, y0, limit


# ---- block theory: joint pyramids of the families and the face ----
def pyramid_directions(means):
    """The families' normals, the candidate sliding directions (straight down, down-dip of each
    family, downward intersections) steepest first with their sliding codes, and the edge rays of
    the joint pyramids (both senses of every intersection line)."""
    normals = [normal_of(d, dd) for d, dd in means]
    m = len(normals)
    down = (0.0, 0.0, -1.0)
    candidates = [(down, "0")]
    for k, n in enumerate(normals):
        strike = unit(cross(n, down))
        candidates.append((unit(cross(strike, n)), str(k + 1)))
    for i in range(m):
        for j in range(i + 1, m):
            v = unit(cross(normals[i], normals[j]))
            if dot(v, down) <= 0:
                v = (-v[0], -v[1], -v[2])
            candidates.append((v, str(10 * (i + 1) + (j + 1))))
    candidates.sort(key=lambda c: -dot(c[0], down))
    rays = []
    for i in range(m):
        for j in range(i + 1, m):
            v = unit(cross(normals[i], normals[j]))
            rays += [v, (-v[0], -v[1], -v[2])]
    return normals, candidates, rays


def joint_pyramid_analysis(means):
    normals, candidates, rays = pyramid_directions(means)
    m = len(normals)
    results = []
    for k in range(2 ** m):
        signs = [-1.0 if (k >> i) & 1 else 1.0 for i in range(m)]
        code = "".join("1" if s < 0 else "0" for s in signs)
        inside = lambda v: all(s * dot(n, v) > -1e-6 for s, n in zip(signs, normals))
        corners = [r for r in rays if inside(r)]
        sliding = next((c for v, c in candidates if inside(v)), None)
        # Shi: removable when the pyramid is not empty and lies wholly on the open side of the
        # face; the open side is the face's upper half-space, into which its upward normal points
        open_side = corners and all(dot(r, FACE_NORMAL) > 1e-9 for r in corners)
        results.append((code, corners, sliding, open_side))
    return results


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "galleria")
    os.makedirs(out_dir, exist_ok=True)
    base = os.path.join(out_dir, "galleria")
    rng = random.Random(SEED)

    records = []  # (dip, dip direction, x, y, length, friction, cohesion, family index)
    for f, (dip, dd, kappa, count, friction_range, cohesion_range) in enumerate(FAMILIES):
        mean = normal_of(dip, dd)
        direction = trace_direction(dip, dd)
        for _ in range(count):
            rdip, rdd = plane_of(fisher_sample(rng, mean, kappa))
            x0, y0, length = place_trace(rng, direction, FACE["width"], FACE["height"])
            friction = rng.uniform(*friction_range)
            cohesion = rng.uniform(*cohesion_range)
            records.append((round(rdip, 1), round(rdd, 1), x0, y0, length,
                            round(friction, 1), round(cohesion, 2), f))
    # survey order: mixed, as a field survey along the wall would list them
    rng.shuffle(records)

    header = [
        "Rilievo geomeccanico - galleria di esempio",
        "Parete verticale esposta a sud, 40 m x 20 m",
        "Tre famiglie di discontinuita' (dati generati, seme 47)",
        "Colonne: immersione, direzione di immersione (gradi), X e Y dell'inizio della traccia (m),",
        "lunghezza della traccia (m), angolo di attrito (gradi), coesione (t/m2)",
        "",
        "",
        "",
        "",
    ]
    survey = list(header)
    for r in records:
        survey.append(print_zones([format_number_dot(v) for v in r[:7]]))
    write_lines(base + ".ril", survey)

    titles = [
        "Galleria di esempio - parete sud",
        "Progr. 0+120 - 0+160",
        "Rilievo del 12/05, squadra geologica",
        "Dati generati per le prove della suite",
    ]
    write_lines(base + ".tit", titles)

    write_lines(base + ".PAR", [format_number_dot(FACE[k]) for k in
                                ("unit_weight", "parameter2", "dip", "dip_direction", "width", "height")])

    # families file: poles of every record, the chosen means, friction and cohesion per family
    n_rows = len(records)
    m = len(FAMILIES)
    members = [[] for _ in range(m)]
    for index, r in enumerate(records, start=1):
        members[r[7]].append(index)
    lines = [""] * 9 + [format_number_dot(n_rows)]
    for i, r in enumerate(records):
        plunge = math.pi / 2 - math.radians(r[0])
        angle = (math.pi / 2 - math.radians(r[1])) % (2 * math.pi)
        if i < m:
            dip, dd = FAMILIES[i][0], FAMILIES[i][1]
            fplunge = math.pi / 2 - math.radians(dip)
            fangle = (math.pi / 2 - math.radians(dd)) % (2 * math.pi)
            tans = [math.tan(math.radians(records[k - 1][5])) for k in members[i]]
            friction = math.atan(sum(tans) / len(tans))
            cohesion = sum(records[k - 1][6] for k in members[i]) / len(members[i])
            friction = math.floor(friction * 1000 + 0.5) / 1000
            cohesion = math.floor(cohesion * 1000 + 0.5) / 1000
        else:
            fplunge = fangle = friction = cohesion = 0.0
        lines += [format_number_dot(v) for v in (plunge, angle, fplunge, fangle, friction, cohesion)]
    lines += [format_number_dot(m), "0"]
    for f in range(m):
        lines.append(format_number_dot(len(members[f])))
        lines += [format_number_dot(k) for k in members[f]]
    write_lines(base + ".FAM", lines)

    # the block-pyramid code
    analysis = joint_pyramid_analysis([(d, dd) for d, dd, *_ in FAMILIES])
    print("joint pyramids (code, corners, steepest sliding mode, wholly on the open side of the face):")
    for code, corners, sliding, open_side in analysis:
        print("  %s  corners %d  sliding %-4s  removable at the face: %s" % (
            code, len(corners), sliding if sliding is not None else "-", "yes" if open_side else "no"))
    chosen = [a for a in analysis if a[1] and a[3] and a[2] is not None]
    if len(chosen) != 1:
        raise SystemExit("expected exactly one removable key block, found %d" % len(chosen))
    code, _, sliding, _ = chosen[0]
    write_lines(base + ".RJP", [code + CODE_FACE_DIGIT, " %s " % sliding])
    print("block-pyramid code %s%s, sliding code %s" % (code, CODE_FACE_DIGIT, sliding))
    print("%d records written to %s" % (len(records), out_dir))


if __name__ == "__main__":
    main()
