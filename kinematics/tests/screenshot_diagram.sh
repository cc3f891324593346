#!/bin/sh
# Pictures of the kinematic-analysis diagram of the example data set, drawn in the plot window
# under a virtual X display, for review (not run by CTest).
#   kinematics/tests/screenshot_diagram.sh <build folder> [data set] [output prefix]
set -eu
build=${1:?build folder}
here=$(cd "$(dirname "$0")/../.." && pwd)
dataset=${2:-$here/examples/galleria/galleria}
prefix=${3:-$build/kinematic_diagram}
pens=$here/share/module47eng.CFG
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$build/tests/kinematics_diagram_shot" "$dataset" "$pens" "$prefix"
echo "written: ${prefix}_window.png ${prefix}_surface.png"
