#!/usr/bin/env bash
# Builds Orvane and runs the saver, on the Wayland compositor when there is one, else on the X
# display. Without either it says so and draws one orbit of the
# sun into picture files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" -o -S "$WAYLAND_DISPLAY" ]; then
    echo "Starting the saver on the Wayland compositor: any key, a mouse button or moving the mouse ends it."
    exec build/orvane -wayland
fi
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
