#!/bin/sh
# Draws the sample plot in the plot window on a virtual display and saves a picture for review.
# Usage: plot/tests/screenshot.sh [build folder] [output.png]
set -e
build=${1:-build}
out=${2:-plot_sample.png}
cmake --build "$build" --target orvelt_plot_sample
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/orvelt_plot_sample" "$out"
echo "saved $out"
