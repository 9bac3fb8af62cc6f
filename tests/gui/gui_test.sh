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

exit $((failures > 0))
