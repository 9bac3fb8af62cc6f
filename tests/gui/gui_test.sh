#!/usr/bin/env bash
# The Linux program in real windows on a virtual X server, driven with xdotool.
#   gui_test.sh ORVANE PREVIEW_HOST
set -u
orvane=$1
host=$2
source "$(dirname "$0")/../lib/window_checks.sh"
begin_window_test
start_xvfb
pids+=($xvfb)

# A copy of its own, so that the settings file beside it belongs to this test.
cp "$orvane" "$work/orvane"
orvane=$work/orvane
echo "-- saver"
endings=("key a" "key shift" "click 1" "moves")
check_saver_endings /s 0.05 20 "$orvane" /s
copied_line="frames are copied, not shared with the X server"
check "  its frames reach the screen through shared memory: nothing says they are copied" \
    test "$(grep -c "$copied_line" "$work/saver.log")" = 0

echo "-- a server without shared memory"
# As across a network: frames are copied to the server, which the saver says once. The screen
# is 640x480, which is also the size Qt gives a window that it has not shown yet; the saver must
# cover it all the same.
shared_display=$DISPLAY
start_xvfb 640x480x24 -extension MIT-SHM
pids+=($xvfb)
program_log=$work/copied.log
"$orvane" /s >"$program_log" 2>&1 &
saver=$!
pids+=($saver)
share=$(wait_for_lit 0.02 10 320x240+320+240)
check "/s draws lit moons out to the far corner (lit share $share of the lower right quarter)" \
    more_than "$share" 0.02
convert "$work/shot.png" -crop 320x240+320+240 "$work/before.png"
sleep 0.5
lit_share >/dev/null
convert "$work/shot.png" -crop 320x240+320+240 "$work/after.png"
differing=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
check "  frame after frame ($differing pixels changed in half a second)" more_than "$differing" 0
check "  and says once that it copies them" test "$(grep -c "$copied_line" "$program_log")" = 1
kill -TERM "$saver"
wait_for_exit "$saver" 5
check "  and ends on SIGTERM (exit $exit_status)" test "$exit_status" = 0
export DISPLAY=$shared_display

echo "-- preview"
"$host" 320 240 >"$work/host.id" &
hostpid=$!
pids+=($hostpid)
for _ in $(seq 50); do [ -s "$work/host.id" ] && break; sleep 0.1; done
hostid=$(cat "$work/host.id")
program_log=$work/preview.log
"$orvane" /p "$hostid" >"$program_log" 2>&1 &
preview=$!
sleep 1
eval "$(xdotool getwindowgeometry --shell "$hostid")"
share=$(wait_for_lit 0.02 10 "${WIDTH}x${HEIGHT}+${X}+${Y}")
check "/p fills its host with lit moons (lit share $share)" more_than "$share" 0.02
grey=$(convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" -format '%[fx:p{w-2,h-2}.r]' info:)
check "  up to the host's far corner, where no grey shows ($grey)" test "$grey" != 0.545098
kill "$hostpid"
wait_for_exit "$preview" 10
check "/p ends when its host window is destroyed (exit $exit_status)" test "$exit_status" = 0

"$host" 200 150 >"$work/host2.id" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/host2.id" ] && break; sleep 0.1; done
program_log=$work/xss.log
"$orvane" -window-id "$(cat "$work/host2.id")" >"$program_log" 2>&1 &
hack=$!
sleep 1.5
kill -TERM "$hack"
wait_for_exit "$hack" 1
check "-window-id ends within a second of SIGTERM (exit $exit_status)" test "$exit_status" = 0

echo "-- settings dialog"
rm -f "$work/Orvane.ini"
program_log=$work/dialog.log
"$orvane" >"$program_log" 2>&1 &
dialog=$!
id=$(wait_for_window '^Settings$')
check "the dialog opens" test -n "$id"
sleep 2 # shown is not yet listening
xdotool windowfocus --sync "$id" key Escape
wait_for_exit "$dialog" 10
check "Esc closes it (exit $exit_status)" test "$exit_status" = 0
check "  and saves nothing" test ! -e "$work/Orvane.ini"

program_log=$work/dialog.log
"$orvane" >"$program_log" 2>&1 &
dialog=$!
id=$(wait_for_window '^Settings$')
sleep 2
xdotool windowfocus --sync "$id" key Return
wait_for_exit "$dialog" 10
check "Enter closes it (exit $exit_status)" test "$exit_status" = 0
check "  and saves the 5-byte file beside the program" \
    test "$(od -An -tx1 "$work/Orvane.ini" 2>/dev/null | tr -d ' \n')" = 6400000001

echo "-- the dialog's idle choice"
autostart=$XDG_CONFIG_HOME/autostart/orvane-idle.desktop
lock=$XDG_RUNTIME_DIR/orvane-idle-$DISPLAY.lock
# The watcher of this display: the process that holds its lock, when one does.
watcher() { flock -n "$lock" true 2>/dev/null || cat "$lock"; }
# dialog KEYS...: opens the dialog, types the keys into it, and waits for it to close.
dialog() {
    program_log=$work/dialog.log
    "$orvane" >"$program_log" 2>&1 &
    dialog=$!
    pids+=($dialog)
    id=$(wait_for_window '^Settings$')
    sleep 2
    xdotool windowfocus --sync "$id" key --delay 150 "$@"
    wait_for_exit "$dialog" 10
}
dialog alt+a Tab 3 Return
check "Alt+A, 3 minutes and Enter close the dialog (exit $exit_status)" test "$exit_status" = 0
check "  and write the autostart entry, which runs the watcher with 180 s" \
    grep -qx "Exec=$orvane -idle 180" "$autostart"
first=$(watcher)
check "  and start the watcher at once ($(ps -o args= -p "$first" 2>/dev/null))" \
    test "$(ps -o args= -p "$first" 2>/dev/null)" = "$orvane -idle 180"
[ -n "$first" ] && pids+=("$first")
check "  in a session of its own, its input from /dev/null" bash -c \
    "test \"\$(ps -o sid= -p '$first' | tr -d ' ')\" = '$first' -a \"\$(readlink /proc/$first/fd/0)\" = /dev/null"
check "  with the 5-byte file saved as before" test "$(stat -c %s "$work/Orvane.ini")" = 5

dialog alt+a Escape
check "Esc after clearing the box changes nothing: the entry stays" test -e "$autostart"
check "  and so does the watcher" test "$(watcher)" = "$first"

# Alt+M reaches the minutes only when the box opened ticked, and Up counts from the 3 read back.
dialog alt+m Up Return
check "the dialog opens ticked with 3 minutes: Alt+M, Up and Enter write 240 s" \
    grep -qx "Exec=$orvane -idle 240" "$autostart"
second=$(watcher)
[ -n "$second" ] && pids+=("$second")
check "  and the watcher with the other wait replaces the first" \
    test -n "$second" -a "$second" != "$first" -a "$(ps -o args= -p "$second" 2>/dev/null)" = "$orvane -idle 240"
check "  which has ended" ended "$first"

dialog alt+a Return
check "clearing the box and Enter remove the entry" test ! -e "$autostart"
check "  and end the watcher, whose lock is free" test -z "$(watcher)"
check "  and which has ended" ended "$second"

xprop -root -f _SCREENSAVER_VERSION 8s -set _SCREENSAVER_VERSION 6.06
dialog alt+a Return
check "where XScreenSaver runs, Alt+A cannot tick the box: no entry" test ! -e "$autostart"
check "  and no watcher" test -z "$(watcher)"
xprop -root -remove _SCREENSAVER_VERSION

exit $((failures > 0))
