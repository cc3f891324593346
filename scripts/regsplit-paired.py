#!/usr/bin/env python3
"""regsplit of two or more builds on the benchmark maps, in turn, in one run.

Each build's regsplit runs on its own copy of the 70-trace, the 300-trace and the 700-trace
map of regsplit_map_benchmark (the first and the last alike but for a tenfold size), the builds taking turns, and the best time of each is printed; the
convex blocks files of all builds are compared with the first's.

    python3 scripts/regsplit-paired.py build/benchmarks/regsplit_map_benchmark \\
        now=build/bin/regsplit before=/path/to/other/build/bin/regsplit [--runs=7]
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main(argv):
    runs = 7
    builds = []
    for arg in argv[2:]:
        if arg.startswith("--runs="):
            runs = int(arg[len("--runs="):])
        else:
            name, _, program = arg.partition("=")
            builds.append((name, os.path.abspath(program)))
    if len(argv) < 3 or not builds:
        print(__doc__)
        return 2
    root = tempfile.mkdtemp(prefix="regsplit-paired-")
    try:
        for option, label in (("--write-small-map=", "70 traces"), ("--write-map=", "300 traces"),
                              ("--write-large-map=", "700 traces")):
            source = os.path.join(root, "map")
            shutil.rmtree(source, ignore_errors=True)
            subprocess.run([argv[1], option + source], check=True)
            folders = {}
            for name, _ in builds:
                folder = os.path.join(root, name)
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(source, folder)
                files = [os.path.join(folder, "B." + e) for e in ("cvi", "cvo", "cvx", "p", "mr")]
                with open(os.path.join(folder, "orvname"), "w", newline="") as f:
                    f.write("\r\n".join(files) + "\r\n")
                folders[name] = folder
            best = {name: float("inf") for name, _ in builds}
            for _ in range(runs):
                for name, program in builds:
                    start = time.perf_counter()
                    subprocess.run([program], cwd=folders[name], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, check=True)
                    best[name] = min(best[name], time.perf_counter() - start)
            first = builds[0][0]
            differ = [n for n, _ in builds if not filecmp.cmp(os.path.join(folders[first], "B.cvx"),
                                                               os.path.join(folders[n], "B.cvx"), shallow=False)]
            print("%s: %s; convex blocks %s" % (label, ", ".join("%s %.3f s" % (n, best[n]) for n, _ in builds),
                                                "of " + ", ".join(differ) + " differ from " + first
                                                if differ else "the same"))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
