#!/usr/bin/env python3
"""Generates the example data set "pendio": a rock slope face dipping 60 degrees towards 135
(south-east), 30 m wide and 15 m high, cut by three joint families.

Made as a user would make it:
  1. the survey pendio.ril (60 discontinuities), the titles pendio.tit and the face parameters
     pendio.PAR are written here (orientations Fisher-distributed around the family means, trace
     positions and lengths at random on the face, fixed seed);
  2. the families file pendio.FAM is made by famgen's own clustering: the built famgen runs
     headless with scripted answers (average linkage, three families, maximum angle 30 degrees);
  3. the block-pyramid code pendio.RJP is the removable joint pyramid of famgen's families, found
     by block theory below (the kinematic analysis of orvelt32 accepts it).

Run:  python3 examples/make_pendio.py PROGRAM_FOLDER [output folder]
      PROGRAM_FOLDER holds the built programs and shipped files (the build's bin folder);
      the output folder defaults to examples/pendio.
"""

import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_galleria import (cross, dot, fisher_sample, format_number_dot, normal_of, plane_of,  # noqa: E402
                           print_zones, pyramid_directions, unit, write_lines)
from make_galleria import place_trace as galleria_place_trace  # noqa: E402

SEED = 135
FACE = dict(unit_weight=2.6, parameter2=0.0, dip=60.0, dip_direction=135.0, width=30.0, height=15.0)
# (dip, dip direction, Fisher kappa, record count, friction angle range, cohesion range t/m2)
FAMILIES = [
    (35.0, 150.0, 80.0, 20, (30.0, 36.0), (0.0, 0.5)),
    (80.0, 60.0, 80.0, 20, (28.0, 34.0), (0.0, 1.0)),
    (75.0, 230.0, 80.0, 20, (32.0, 38.0), (0.5, 1.5)),
]
TRACE_LENGTH = (6.0, 14.0)
MIN_TRACE = 4.0
CODE_FACE_DIGIT = "1"  # the block lies in the rock: the lower half-space of the face
# famgen's answers: linkage, level, browser, choice, maximum angle, confirmation
FAMGEN_ANSWERS = ["3", "3", "ok", "ok", "30", "conferma"]

FACE_NORMAL = normal_of(FACE["dip"], FACE["dip_direction"])
_B = math.radians(FACE["dip_direction"])
_A = math.radians(FACE["dip"])
# The face's own axes in space (x east, y north, z up): x along the face to the right seen from
# outside, y up the face.
FACE_X = (-math.cos(_B), math.sin(_B), 0.0)
FACE_Y = (-math.cos(_A) * math.sin(_B), -math.cos(_A) * math.cos(_B), math.sin(_A))


def trace_direction(dip, dip_direction):
    """Direction on the face of the traces of a plane: up the face, or to the right if level."""
    t = cross(normal_of(dip, dip_direction), FACE_NORMAL)
    dx, dy = dot(t, FACE_X), dot(t, FACE_Y)
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    if dy < -1e-12 or (abs(dy) <= 1e-12 and dx < 0):
        dx, dy = -dx, -dy
    return dx, dy


def place_trace(rng, direction, width, height):
    """Start point (the lower end) and length of a trace lying on the face."""
    return galleria_place_trace(rng, direction, width, height, TRACE_LENGTH, MIN_TRACE)


def removable_codes(means):
    """Joint pyramids of the families that lie wholly on the open side of the face (Shi), with
    the steepest sliding mode inside each."""
    normals, candidates, rays = pyramid_directions(means)
    m = len(normals)
    found = []
    for k in range(2 ** m):
        signs = [-1.0 if (k >> i) & 1 else 1.0 for i in range(m)]
        code = "".join("1" if s < 0 else "0" for s in signs)
        inside = lambda v: all(s * dot(n, v) > -1e-6 for s, n in zip(signs, normals))  # noqa: E731
        corners = [r for r in rays if inside(r)]
        sliding = next((c for v, c in candidates if inside(v)), None)
        if corners and sliding is not None and all(dot(r, FACE_NORMAL) > 1e-9 for r in corners):
            found.append((code, sliding))
    return found


def run_famgen(program_folder, out_dir):
    """famgen's clustering on the survey, headless, in a private program folder."""
    work = tempfile.mkdtemp(prefix="pendio-famgen-")
    try:
        prog = os.path.join(work, "prog")
        shutil.copytree(program_folder, prog)
        with open(os.path.join(prog, "language.cfg"), "wb") as f:
            f.write(b" 1 \r\n")
        data = os.path.join(work, "dati")
        os.makedirs(data)
        for ext in (".ril", ".tit", ".PAR"):
            shutil.copy(os.path.join(out_dir, "pendio" + ext), data)
        base = os.path.join(data, "pendio")
        write_lines(os.path.join(data, "temporan"), [base, "0", "1", "0"])
        answers = os.path.join(work, "answers.txt")
        with open(answers, "w") as f:
            f.write("".join(a + "\n" for a in FAMGEN_ANSWERS))
        env = dict(os.environ, ORVELT_UI_SCRIPT=answers, QT_QPA_PLATFORM="offscreen")
        subprocess.run([os.path.join(prog, "famgen")], cwd=data, env=env, check=True)
        shutil.copy(base + ".FAM", out_dir)
    finally:
        shutil.rmtree(work)


def family_means(fam_path):
    """Dip and dip direction of the family means of a families file."""
    with open(fam_path, "rb") as f:
        lines = [l.strip() for l in f.read().decode("cp1252").split("\r\n")]
    rows = int(float(lines[9]))
    values = [float(v) for v in lines[10:10 + 6 * rows]]
    count = int(float(lines[10 + 6 * rows]))
    means = []
    for k in range(count):
        plunge, angle = values[6 * k + 2], values[6 * k + 3]
        means.append((90.0 - math.degrees(plunge), (90.0 - math.degrees(angle)) % 360.0))
    return means


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program_folder = sys.argv[1]
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "pendio")
    os.makedirs(out_dir, exist_ok=True)
    base = os.path.join(out_dir, "pendio")
    rng = random.Random(SEED)

    records = []
    for f, (dip, dd, kappa, count, friction_range, cohesion_range) in enumerate(FAMILIES):
        mean = normal_of(dip, dd)
        direction = trace_direction(dip, dd)
        for _ in range(count):
            rdip, rdd = plane_of(fisher_sample(rng, mean, kappa))
            x0, y0, length = place_trace(rng, direction, FACE["width"], FACE["height"])
            records.append((round(rdip, 1), round(rdd, 1), x0, y0, length,
                            round(rng.uniform(*friction_range), 1), round(rng.uniform(*cohesion_range), 2)))
    rng.shuffle(records)

    survey = [
        "Rilievo geomeccanico - pendio di esempio",
        "Parete inclinata 60 gradi verso 135, 30 m x 15 m",
        "Tre famiglie di discontinuita' (dati generati, seme 135)",
        "Colonne: immersione, direzione di immersione (gradi), X e Y dell'inizio della traccia (m),",
        "lunghezza della traccia (m), angolo di attrito (gradi), coesione (t/m2)",
        "", "", "", "",
    ]
    survey += [print_zones([format_number_dot(v) for v in r]) for r in records]
    write_lines(base + ".ril", survey)
    write_lines(base + ".tit", ["Pendio di esempio - scarpata sud-est", "Km 3+200 - 3+230",
                                "Rilievo del 03/09, squadra geologica", "Dati generati per le prove della suite"])
    write_lines(base + ".PAR", [format_number_dot(FACE[k]) for k in
                                ("unit_weight", "parameter2", "dip", "dip_direction", "width", "height")])

    run_famgen(program_folder, out_dir)
    means = family_means(base + ".FAM")
    print("famgen's families (dip, dip direction):", ["%.1f/%.1f" % m for m in means])
    found = removable_codes(means)
    print("removable joint pyramids (code, sliding):", found)
    if not found:
        raise SystemExit("no removable joint pyramid")
    code, sliding = found[0]
    write_lines(base + ".RJP", [code + CODE_FACE_DIGIT, " %s " % sliding])
    print("block-pyramid code %s%s, sliding code %s" % (code, CODE_FACE_DIGIT, sliding))


if __name__ == "__main__":
    main()
