#!/usr/bin/env bash
# make bench's summary: from the lines its steps print, each figure with a target is taken from
# its own line and no other (a Wayland output at another scale, or six of them, is not the one
# output the target is for; a later run of a step replaces an earlier one), judged against its
# target, and one that no step printed is said to be not measured.
set -u
here=$(dirname "$(realpath "$0")")
source "$here/../lib/window_checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/bench.txt" <<'END'
frame 3840x2160, 250 moons, 2 workers: 3.4 ms = 1.50 x the bytes it moves (2.3 ms for 232 MB) = 2.10 x the physical floor (1.6 ms to write the picture once); target 4 ms: met
frames alone at 25 a second, 1920x1080: 2.0% of the machine's processors
frame 1920x1080, 100 moons, 2 workers: 0.9 ms = 1.6 x the bytes it moves; target 1 ms: met
frame 1920x1080, 100 moons, 2 workers: 1.2 ms = 1.9 x the bytes it moves; target 1 ms: NOT met
frame                             1.409 |    16.41     0.626 |    33.98    14.44     0.295 |     2.25 x memory
frame 1920x1080/100 with the avx512 loops: 2.923 ms of processor time, 3.133 ms on the clock
frame 1920x1080/100 with the baseline loops: 8.000 ms of processor time, 12.927 ms on the clock
frame 3840x2160/250 with the baseline loops: 44.093 ms of processor time, 67.358 ms on the clock
saver at 25 frames a second on a 1920x1080 screen (orvane /s under Xvfb, 10 s): 1.9% of the machine's processors (the X server: 0.4%); target 2.5%: met
saver at 25 frames a second on a 3840x2160 screen with 250 moons (orvane /s under Xvfb, 10 s): 9.5% of the machine's processors (the X server: 1.0%); target 8%: NOT met
saver at 25 frames a second on a 1920x1080 Wayland output at scale 1.5 (orvane -wayland on a headless sway, 10 s): 0.8% of the machine's processors (the compositor: 0.2%)
saver at 25 frames a second on 6 1920x1080 Wayland outputs (orvane -wayland on a headless sway, 10 s): 9.0% of the machine's processors (the compositor: 2.0%)
frame 1920x1080/100 with the wasmSimd128 loops: 11.000 ms of processor time, 6.1 ms on the clock
web page at 25 frames a second in a 1920x1080 window with 100 moons (headless Chromium, software drawing, 10 s): 24.9 frames a second, 8.1% of the machine's 2 processors (every Chromium process); module memory 40 MB
END
"$here/../../bench/summary.py" "$work/bench.txt" >"$work/summary.txt" 2>&1
status=$?
program_log="$work/summary.txt"
row() { grep -qF "| $1 |" "$work/summary.txt" && grep -F "| $1 |" "$work/summary.txt" | grep -qF "$2"; }
check "the summary ends with 0 ($status)" test "$status" = 0
check "WebAssembly against the native baseline loops' frame, not the widest's" \
    row "WebAssembly frame 1920x1080/100 under Node (processor time)" "| 11.00 ms = 1.38 x 8.00 ms | met |"
check "the page's share of the machine" row "the page in Chromium 1920x1080 @25 fps" "| 8.1% | met |"
check "the X11 saver at 1920x1080" row "saver 1920x1080/100 X11" "| 1.9% | met |"
check "the Wayland saver's one output at scale 1, which no step printed here" \
    row "saver 1920x1080/100 Wayland" "| - | not measured |"
check "the X11 saver at 3840x2160 with 250 moons" row "saver 3840x2160/250 X11" "| 9.5% | NOT met |"
check "the 3840x2160 frame" row "frame 3840x2160/250" "| 3.40 ms | met |"
check "the 1920x1080 frame, from the later of two runs" row "frame 1920x1080/100" "| 1.20 ms | NOT met |"
[ "$failures" -gt 0 ] && cat "$work/summary.txt"
exit $((failures > 0))
