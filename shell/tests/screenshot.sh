#!/bin/sh
# Starts orvelt32 on a copy of the example data set on a virtual display, opens the Calcoli
# menu and saves a picture of the screen for review (needs xvfb-run and ImageMagick's import).
# Usage: shell/tests/screenshot.sh [build folder] [output.png]
set -e
build=$(cd "${1:-build}" && pwd)
out=$(realpath -m "${2:-main_window.png}")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cp "$root"/examples/galleria/* "$work"/
cmake --build "$build" --target orvelt32
cd "$work"
xvfb-run -a -s "-screen 0 1280x900x24" sh -c "
  '$build/bin/orvelt32' '$work/galleria' &
  pid=\$!
  sleep 3
  import -window root '$out'
  kill \$pid"
rm -rf "$work"
echo "saved $out"
