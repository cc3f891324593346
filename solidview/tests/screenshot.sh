#!/bin/sh
# Draws the viewer on a virtual display and saves pictures for review (single view, four views,
# printed page). Usage: solidview/tests/screenshot.sh [build folder] [output prefix]
set -e
build=${1:-build}
out=${2:-solidview}
cmake --build "$build" --target orvelt_solidview_shot
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/orvelt_solidview_shot" "$out"
