#!/usr/bin/env bash
# Builds Orvane and runs the saver. Without a display it says so and draws one orbit of the
# sun into picture files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build
if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
    echo "Starting the saver: any key, a mouse button or moving the mouse ends it."
    exec build/orvane /s
fi
echo "No display to show the saver on (\$DISPLAY is not set or not reachable)."
out=out/animation
rm -rf "$out"
mkdir -p "$out"
build/orvane-render --size 640x480 --frames 126 --out "$out/frame-%03d.png"
echo "Orvane drew one orbit of the sun, 126 frames, into $(pwd)/$out/"
echo "Watch it with, for instance:  ffmpeg -framerate 25 -i $out/frame-%03d.png orvane.mp4"
