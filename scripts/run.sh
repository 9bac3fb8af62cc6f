#!/usr/bin/env bash
# Builds Orvane and shows it: a short animation drawn by the headless renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build
out=out/animation
rm -rf "$out"
mkdir -p "$out"
build/orvane-render --size 640x480 --frames 126 --out "$out/frame-%03d.png"
echo "Orvane drew one orbit of the sun, 126 frames, into $(pwd)/$out/"
echo "Watch it with, for instance:  ffmpeg -framerate 25 -i $out/frame-%03d.png orvane.mp4"
