#!/usr/bin/env bash
# No frames that nobody sees: the Linux program's processor time, in real windows on a virtual X
# server, while its window is covered or unmapped (its own, or its host's) against while it is
# seen; and the frames come back after. Also the frame-rate overlay in a screenshot.
#   pause_test.sh ORVANE PREVIEW_HOST
set -u
orvane=$1
host=$2
source "$(dirname "$0")/../lib/window_checks.sh"
begin_window_test
start_xvfb
pids+=($xvfb)

cp "$orvane" "$work/orvane"
orvane=$work/orvane

# What the process does in 3 seconds: $ticks, the processor time that it uses (user + system,
# in clock ticks of 10 ms), and $wakeups, how often its main thread, where the timers run,
# wakes up (goes to sleep of its own accord, that is).
measure_3s() {
    local ticks0 wakeups0
    ticks0=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    wakeups0=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status")
    sleep 3
    ticks=$(($(awk '{ print $14 + $15 }' "/proc/$1/stat") - ticks0))
    wakeups=$(($(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status") - wakeups0))
}
# Idle: at most 3 ticks (30 ms), and one look a second, each a few replies from the X server
# long (a frame timer that ticked without drawing would add 75 wake-ups); against tens of ticks
# while drawing.
idle() { test "$ticks" -le 3 && test "$wakeups" -le 20; }
busy() { test "$ticks" -ge 8; }
# Starts a window of PREVIEW_HOST with the given size and place; its number goes into
# $host_id and its process into $host_pid.
open_host() {
    local file=$work/host.$RANDOM
    "$host" "$@" >"$file" &
    host_pid=$!
    pids+=($host_pid)
    for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
    host_id=$(cat "$file")
}
# True when two screenshots of the area, half a second apart, differ: frames are being drawn.
moving() {
    import -window root -crop "$1" "$work/a.png" 2>/dev/null
    sleep 0.5
    import -window root -crop "$1" "$work/b.png" 2>/dev/null
    ! cmp -s <(convert "$work/a.png" rgb:-) <(convert "$work/b.png" rgb:-)
}

echo "-- the saver"
check "this X server has no power management (DPMS): it counts as a lit display" \
    bash -c '! xdpyinfo -queryExtensions | grep -q DPMS'
program_log=$work/saver.log
"$orvane" /s >"$program_log" 2>&1 &
saver=$!
pids+=($saver)
share=$(wait_for_lit 0.05 20)
check "it draws (lit share $share)" more_than "$share" 0.05
sleep 1
measure_3s "$saver"
check "  seen: $ticks ticks of processor time and $wakeups wake-ups in 3 s" busy

open_host 1024 768 0 0
sleep 1
measure_3s "$saver"
check "covered by another window: $ticks ticks and $wakeups wake-ups in 3 s" idle
kill "$host_pid"
sleep 0.3
check "  uncovered, the frames come back" moving 1024x768+0+0
measure_3s "$saver"
check "  and use the processor again: $ticks ticks in 3 s" busy

window=$(xdotool search --onlyvisible --name '^Orvane$' | head -n 1)
xdotool windowunmap "$window"
sleep 1
measure_3s "$saver"
check "unmapped: $ticks ticks and $wakeups wake-ups in 3 s" idle
xdotool windowmap "$window"
sleep 0.3
check "  mapped again, the frames come back" moving 1024x768+0+0
kill "$saver"

echo "-- a hack in another program's window"
open_host 640 480
program_log=$work/hack.log
"$orvane" -window-id "$host_id" >"$program_log" 2>&1 &
hack=$!
pids+=($hack)
sleep 2
measure_3s "$hack"
check "seen: $ticks ticks and $wakeups wake-ups in 3 s" busy
xdotool windowunmap "$host_id"
sleep 1
measure_3s "$hack"
check "its host unmapped: $ticks ticks and $wakeups wake-ups in 3 s" idle
xdotool windowmap "$host_id"
sleep 0.3
check "  host mapped again, the frames come back" moving 640x480+60+60
kill "$hack" "$host_pid"

echo "-- the frame-rate overlay"
# A black picture (no moons, no sun), so that only the overlay can put white pixels there.
printf '\x00\x00\x00\x00\x00' >"$work/Orvane.ini"
# White pixels in the lower-left corner of the hack's window, with the given options.
overlay_white() {
    local pid
    open_host 640 480
    program_log=$work/overlay.log
    "$orvane" -window-id "$host_id" "$@" >"$program_log" 2>&1 &
    pid=$!
    sleep 2
    import -window root -crop 100x40+60+500 "$work/corner.png" 2>/dev/null
    kill "$pid" "$host_pid"
    convert "$work/corner.png" -fill black +opaque white -fill white -opaque white \
        -format '%[fx:round(mean*w*h)]' info:
}
overlay_white >"$work/count"
without=$(cat "$work/count")
check "without -fps: no overlay ($without white pixels in the lower-left corner)" test "$without" = 0
overlay_white -fps >"$work/count"
with=$(cat "$work/count")
check "with -fps: the overlay ($with white pixels in the lower-left corner)" test "$with" -gt 40

exit $((failures > 0))
