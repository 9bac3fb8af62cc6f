#!/usr/bin/env bash
# What a running saver takes of the machine: the real program, `orvane /s`, on a virtual X
# screen, its processor time (every thread, the toolkit's included) over a stretch of seconds,
# as a share of all the machine's processors. The X server's own work is not counted.
#   saver_cpu.sh ORVANE [WIDTHxHEIGHT] [SECONDS]
set -u
orvane=$1
size=${2:-1920x1080}
seconds=${3:-10}
target=4 # per cent of the machine, at 1920x1080
line="saver at 25 frames a second on a $size screen (orvane /s under Xvfb, ${seconds} s)"
if [ ! -x "$orvane" ] || ! command -v Xvfb >/dev/null || ! command -v xdpyinfo >/dev/null; then
    echo "$line: not measured (needs $orvane, Xvfb and xdpyinfo)"
    exit 0
fi
source "$(dirname "$0")/../tests/lib/window_checks.sh"
begin_window_test
start_xvfb "${size}x24"
pids+=($xvfb)

# A copy of its own, so that no settings file beside the build's program changes the scene.
cp "$orvane" "$work/orvane"
"$work/orvane" /s >"$work/saver.log" 2>&1 &
saver=$!
pids+=($saver)
sleep 3 # started, laid out and drawing

# Fields 14 and 15 of /proc/PID/stat: user and system time of every thread, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$saver/stat"; }
now() { date +%s.%N; }
t0=$(ticks) s0=$(now)
sleep "$seconds"
t1=$(ticks) s1=$(now)
if ! kill -0 "$saver" 2>/dev/null; then
    echo "$line: the saver ended early"; cat "$work/saver.log"; exit 1
fi
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v wall="$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" \
    -v cpus="$(nproc)" -v target="$target" -v line="$line" -v full="$([ "$size" = 1920x1080 ] && echo 1)" 'BEGIN {
    share = 100 * t / hz / wall / cpus
    printf "%s: %.1f%% of the machine'"'"'s processors", line, share
    if (full) printf "; target %d%%: %s", target, share <= target ? "met" : "NOT met"
    printf "\n"
}'
