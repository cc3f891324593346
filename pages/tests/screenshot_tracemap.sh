#!/bin/sh
# Pictures of the trace-map page of the example data set, drawn in the plot window under a virtual
# X display, for review (not run by CTest). The real-maps chain (feedlines, tracemap) runs first in
# a copy of the data set.
#   pages/tests/screenshot_tracemap.sh <build folder> [data-set folder] [output prefix]
set -eu
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
source=${2:-$here/examples/galleria}
prefix=${3:-$build/tracemap_page}
case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source"/* "$work"/
base=$work/$(basename "$(ls "$work"/*.ril | head -n 1)" .ril)
cd "$work"
printf '%s\r\n 0 \r\n 1 \r\n 0 \r\n' "$base" > temporan
printf '%s.tri\r\n%s.tro\r\n%s.p\r\n%s.mr\r\n' "$base" "$base" "$base" "$base" > orvname
"$build/bin/feedlines"
"$build/bin/tracemap"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$build/tests/tracemap_page_shot" "$here/share/module47eng.CFG" "$prefix"
echo "written: ${prefix}_window.png ${prefix}_surface.png ${base##*/}.MPT in $work (removed)"
