#!/usr/bin/env bash
# What a running saver takes of the machine: the real program, `orvane /s`, on a virtual X
# screen, its processor time (every thread, the toolkit's included) over a stretch of seconds,
# as a share of all the machine's processors; the X server's share beside it, since what the
# saver sends it is work too. MOONS, when given, replaces the saved number.
#   saver_cpu.sh ORVANE [WIDTHxHEIGHT] [SECONDS] [MOONS]
set -u
orvane=$1
size=${2:-1920x1080}
seconds=${3:-10}
moons=${4:-}
# Per cent of the machine: 1920x1080 with 100 moons, and 3840x2160 with 250.
case "$size/${moons:-100}" in
1920x1080/100) target=2.5 ;;
3840x2160/250) target=8 ;;
*) target= ;;
esac
line="saver at 25 frames a second on a $size screen${moons:+ with $moons moons} (orvane /s under Xvfb, ${seconds} s)"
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
if [ -n "$moons" ]; then
    "$work/orvane" -moons "$moons" >"$work/saver.log" 2>&1 &
else
    "$work/orvane" /s >"$work/saver.log" 2>&1 &
fi
saver=$!
pids+=($saver)
sleep 3 # started, laid out and drawing

# Fields 14 and 15 of /proc/PID/stat: user and system time of every thread, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }
t0=$(ticks "$saver") x0=$(ticks "$xvfb") s0=$(now)
sleep "$seconds"
t1=$(ticks "$saver") x1=$(ticks "$xvfb") s1=$(now)
if ! kill -0 "$saver" 2>/dev/null; then
    echo "$line: the saver ended early"; cat "$work/saver.log"; exit 1
fi
awk -v t="$((t1 - t0))" -v x="$((x1 - x0))" -v hz="$(getconf CLK_TCK)" -v wall="$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')" \
    -v cpus="$(nproc)" -v target="$target" -v line="$line" 'BEGIN {
    share = 100 * t / hz / wall / cpus
    printf "%s: %.1f%% of the machine'"'"'s processors (the X server: %.1f%%)", line, share,
        100 * x / hz / wall / cpus
    if (target != "") printf "; target %s%%: %s", target, share <= target + 0 ? "met" : "NOT met"
    printf "\n"
}'
