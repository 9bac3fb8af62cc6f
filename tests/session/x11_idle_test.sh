#!/usr/bin/env bash
# The idle watcher on an X display with no XScreenSaver daemon (a bare window manager, or a
# desktop whose own saver is off), and one saver per display, as an ordinary user on Xvfb.
#   x11_idle_test.sh ORVANE KEEP_AWAKE
set -u
keep_awake=$2
source "$(dirname "$0")/../lib/window_checks.sh"
begin_window_test
chmod 755 "$work"
# -noreset: a bare Xvfb starts afresh when its last client leaves, which would drop the root
# window's property that stands for the XScreenSaver daemon below.
start_xvfb 640x480x24 -noreset
pids+=($xvfb)
orvane=$work/orvane
cp "$1" "$orvane"
chmod 755 "$orvane"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown 65534:65534 "$XDG_RUNTIME_DIR"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# exec_user COMMAND...: becomes the command, run as the test's user in a clean environment; run
# in the background, $! is then the command's own process.
exec_user() { exec "${as_user[@]}" env -i HOME="$work" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$work/config" "$@"; }
user() { exec_user "$@" & wait $!; }

# The savers that a watcher started: its children.
savers_of() { pgrep -P "$1" 2>/dev/null | wc -l; }
# wait_for_saver WATCHER COUNT SECONDS: until the watcher has COUNT savers (0 or 1).
wait_for_saver() {
    for _ in $(seq $(($3 * 10))); do [ "$(savers_of "$1")" = "$2" ] && return 0; sleep 0.1; done
    return 1
}
# Input every half second for SECONDS, from a device of the server's, as a user's would be.
keep_busy() {
    local i
    for i in $(seq $(($1 * 2))); do sleep 0.5; xdotool mousemove $((100 + i % 2 * 50)) 100; done
}

# start_watcher SECONDS NAME: `orvane -idle SECONDS` as the user, its output in $work/NAME.log
# (the log that failed checks show); its process is $watcher.
start_watcher() {
    program_log=$work/$2.log
    exec_user "$orvane" -idle "$1" >"$program_log" 2>&1 &
    watcher=$!
    pids+=($watcher)
}

echo "-- orvane -idle 3 on a bare X display"
start_watcher 3 watcher
sleep 0.5
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ticks_at_start=$(ticks "$watcher") # its start is its own: a sanitizer's takes more
keep_busy 5
check "while input arrives it starts no saver, for 5 s" test "$(savers_of $watcher)" = 0
started=$(date +%s.%N)
check "after 3 s of quiet the saver starts" wait_for_saver "$watcher" 1 6
after=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
check "  not before the wait has passed (${after} s after the last input)" more_than "$after" 2.5
share=$(wait_for_lit 0.05 10)
check "  and covers the display with lit moons (lit share $share)" more_than "$share" 0.05
waited=$(($(ticks "$watcher") - ticks_at_start))
check "  the watcher slept while it waited: $waited ticks of processor time in 8 s" test "$waited" -le 3
for ending in "key a" "click 1"; do
    # Input once the saver shows, as a user's would come: before, its window may not be there.
    wait_for_lit 0.05 10 >/dev/null
    sleep 0.5
    # shellcheck disable=SC2086
    xdotool $ending
    check "$ending ends the saver within a second" wait_for_saver "$watcher" 0 1
    check "  and the watcher stays" kill -0 "$watcher"
    check "  which starts it again after 3 s more of quiet" wait_for_saver "$watcher" 1 6
done
share=$(wait_for_lit 0.05 10)
check "  and it draws again (lit share $share)" more_than "$share" 0.05
saver=$(pgrep -P "$watcher")
kill -TERM "$watcher"
wait_for_exit "$watcher" 2
check "SIGTERM ends the watcher within a second or two (exit $exit_status)" test "$exit_status" = 0
check "  and its saver with it" test ! -e "/proc/$saver"

echo "-- input just as the wait ends"
xdotool mousemove 200 200
start_watcher 5 late
sleep 5.05
xdotool key shift # most likely before the saver's window and grab are there
# Within less than the wait, when no new saver is due yet (a sanitizer's saver is slow to go).
check "a key as the saver starts leaves no saver up (the user is back)" wait_for_saver "$watcher" 0 4
kill -TERM "$watcher"
wait_for_exit "$watcher" 2

echo "-- a program that keeps the session awake, as a video player does"
start_watcher 2 awake
"$keep_awake" >"$work/awake.out" &
awake=$!
pids+=($awake)
for _ in $(seq 50); do [ -s "$work/awake.out" ] && break; sleep 0.1; done
sleep 4
check "while it runs, 4 s without input start no saver" test "$(savers_of $watcher)" = 0
kill "$awake"
check "once it has gone, the saver starts" wait_for_saver "$watcher" 1 3
kill -TERM "$watcher"
wait_for_exit "$watcher" 2

echo "-- one saver, one watcher per display"
program_log=$work/first.log
exec_user "$orvane" /s >"$program_log" 2>&1 &
first=$!
pids+=($first)
wait_for_lit 0.05 10 >/dev/null
program_log=$work/second.log
exec_user "$orvane" /s >"$program_log" 2>&1 &
second=$!
wait_for_exit "$second" 5
check "a second /s on the display ends at once (exit $exit_status)" test "$exit_status" = 0
check "  saying why" grep -q "a saver already runs on $DISPLAY" "$program_log"
check "  and the first one still draws" kill -0 "$first"
kill -TERM "$first"
wait_for_exit "$first" 5
program_log=$work/again.log
exec_user "$orvane" /s >"$program_log" 2>&1 &
again=$!
pids+=($again)
share=$(wait_for_lit 0.05 10)
check "once it has gone, a new saver draws (lit share $share)" more_than "$share" 0.05
kill -KILL "$again"
wait_for_exit "$again" 5
program_log=$work/after-kill.log
exec_user "$orvane" /s >"$program_log" 2>&1 &
after_kill=$!
pids+=($after_kill)
sleep 1.5
check "a killed saver keeps no one out" kill -0 "$after_kill"
kill -TERM "$after_kill"
wait_for_exit "$after_kill" 5

program_log=$work/watchers.log
exec_user "$orvane" -idle 600 >"$work/watcher1.log" 2>&1 &
watcher=$!
pids+=($watcher)
sleep 0.5
user "$orvane" -idle 60 >"$program_log" 2>&1
status=$?
check "a second watcher on the display ends at once (exit $status), naming the first" \
    grep -q "an idle watcher already runs on $DISPLAY (process $watcher)" "$program_log"
kill -TERM "$watcher"
wait_for_exit "$watcher" 2

echo "-- where the XScreenSaver daemon runs"
xprop -root -f _SCREENSAVER_VERSION 8s -set _SCREENSAVER_VERSION 6.06
program_log=$work/daemon.log
user "$orvane" -idle 3 >"$program_log" 2>&1
status=$?
check "-idle ends with exit status 1 (got $status)" test "$status" = 1
check "  saying in one line that XScreenSaver chooses" \
    test "$(grep -c "the XScreenSaver daemon runs on this display" "$program_log")" = 1
program_log=$work/daemon-later.log
xprop -root -remove _SCREENSAVER_VERSION
xdotool mousemove 300 300
exec_user "$orvane" -idle 2 >"$program_log" 2>&1 &
watcher=$!
pids+=($watcher)
sleep 0.5
xprop -root -f _SCREENSAVER_VERSION 8s -set _SCREENSAVER_VERSION 6.06
wait_for_exit "$watcher" 5
check "a watcher that was there first gives way to the daemon (exit $exit_status)" test "$exit_status" = 1
check "  saying so in one line, and started no saver" \
    test "$(grep -c "the XScreenSaver daemon now runs on this display" "$program_log")" = 1
xprop -root -remove _SCREENSAVER_VERSION

echo "-- a display that goes away"
start_watcher 600 gone
sleep 1
kill -TERM "$xvfb"
wait_for_exit "$watcher" 3
check "the watcher ends with the display (exit $exit_status)" test "$exit_status" = 1
check "  saying so in one line" test "$(grep -c "the session has ended" "$program_log")" = 1

[ "$failures" -eq 0 ]
