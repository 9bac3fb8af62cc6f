#!/usr/bin/env bash
# Takes the README's screenshots of the three modes, in real windows on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory build
cmake --build build --target preview_host >/dev/null
work=$(mktemp -d)
export DISPLAY=:$((80 + RANDOM % 9)) XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1024x640x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
cp build/orvane "$work/orvane"

"$work/orvane" /s & pid=$!
sleep 3
import -window root -resize 60% docs/saver.png
kill $pid

build/tests/preview_host 320 240 >"$work/id" & host=$!
sleep 1
"$work/orvane" /p "$(cat "$work/id")" & pid=$!
sleep 3
import -window root -crop 340x260+50+50 docs/preview.png
kill $pid $host

"$work/orvane" & pid=$!
sleep 3
id=$(xdotool search --onlyvisible --name '^Settings$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$id")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" docs/dialog.png
kill $pid
echo "docs/saver.png, docs/preview.png and docs/dialog.png are new."
