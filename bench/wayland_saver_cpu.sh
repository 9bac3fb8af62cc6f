#!/usr/bin/env bash
# What the saver takes of the machine on a Wayland compositor: `orvane -wayland` on a headless
# sway output of the given size, its processor time (every thread) over a stretch of seconds, as
# a share of all the machine's processors, as saver_cpu.sh measures it on X11. The compositor's
# own work is printed beside it, not counted.
# An output of a fractional scale (1.5, which sway 1.7 tells as 2) shows what drawing in the
# output's own pixels saves. Several outputs of the size (OUTPUTS) show what one process's one
# team of workers does for all of them; their pictures, each with the saver's frame-rate overlay,
# are left in out/bench/ to be looked at.
#   wayland_saver_cpu.sh ORVANE [WIDTHxHEIGHT] [SECONDS] [SCALE] [OUTPUTS]
set -u
orvane_build=$1
size=${2:-1920x1080}
seconds=${3:-10}
scale=${4:-1}
outputs=${5:-1}
target=2.5 # per cent of the machine at 1920x1080: the X11 saver's
line="saver at 25 frames a second on $([ "$outputs" = 1 ] && echo "a $size Wayland output" || echo "$outputs $size Wayland outputs")$([ "$scale" = 1 ] || echo " at scale $scale") (orvane -wayland on a headless sway, ${seconds} s)"
if [ ! -x "$orvane_build" ] || ! command -v sway >/dev/null; then
    echo "$line: not measured (needs $orvane_build and sway)"
    exit 0
fi
failures=0
source "$(dirname "$0")/../tests/lib/window_checks.sh"
source "$(dirname "$0")/../tests/wayland/wayland_lib.sh"
begin_wayland_test
orvane=$(install_program "$orvane_build")
printf 'xwayland disable\noutput HEADLESS-1 resolution %s scale %s\n' "$size" "$scale" >"$work/sway.conf"
start_headless_sway "$work/sway.conf" || { echo "$line: sway did not start"; exit 1; }
width=${size%x*}
for ((n = 2; n <= outputs; n++)); do
    as_user swaymsg create_output >/dev/null
    as_user swaymsg output "HEADLESS-$n" resolution "$size" scale "$scale" \
        position "$(((n - 1) * width))" 0 >/dev/null
done
fps=()
[ "$outputs" = 1 ] || fps=(-fps)
start_as_user "$orvane" -wayland "${fps[@]}" >"$work/logs/saver.log" 2>&1
saver=$!
pids+=($saver)
sleep 3 # started, laid out and drawing

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }
t0=$(ticks "$saver") c0=$(ticks "$sway") s0=$(now)
sleep "$seconds"
t1=$(ticks "$saver") c1=$(ticks "$sway") s1=$(now)
if ! running "$saver"; then
    echo "$line: the saver ended early"; cat "$work/logs/saver.log"; exit 1
fi
if [ "$outputs" != 1 ]; then
    mkdir -p out/bench
    for ((n = 1; n <= outputs; n++)); do
        as_user grim -o "HEADLESS-$n" "$home/output-$n.png" && cp "$home/output-$n.png" out/bench/
    done
    echo "threads of the saver: $(ls "/proc/$saver/task" | wc -l); each output's frame rate is on its picture in out/bench/output-N.png"
fi
awk -v t="$((t1 - t0))" -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" \
    -v wall="$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" -v cpus="$(nproc)" \
    -v target="$target" -v line="$line" -v full="$([ "$size" = 1920x1080 ] && [ "$scale" = 1 ] && [ "$outputs" = 1 ] && echo 1)" 'BEGIN {
    share = 100 * t / hz / wall / cpus
    printf "%s: %.1f%% of the machine'"'"'s processors (the compositor: %.1f%%)", line, share,
           100 * c / hz / wall / cpus
    if (full) printf "; target %s%%: %s", target, share <= target ? "met" : "NOT met"
    printf "\n"
}'
