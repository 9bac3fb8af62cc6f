#!/usr/bin/env bash
# The saver where the compositor has no layer-shell (weston's headless backend, as an ordinary
# user): a full-screen window, the top-most view, covering the output from corner to corner,
# drawing, with one line on stderr that panels may stay on top; settings that cannot be read
# leave it drawing the defaults.
#   weston_test.sh ORVANE
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
source "$(dirname "$0")/wayland_lib.sh"
begin_wayland_test
orvane=$(install_program "$1")

wayland_display=wayland-orvane
message=$(as_user "$orvane" -wayland 2>&1)
status=$?
check "before the compositor runs: exit status $status and one line ($message)" \
    bash -c "test $status = 1 && test \$(wc -l <<<'$message') = 1"
start_as_user weston --backend=headless-backend.so --use-pixman --debug --width=800 \
    --height=600 --socket=$wayland_display >"$work/logs/weston.log" 2>&1
pids+=($!)
check "weston starts headless as user $user_uid" wait_for_socket $wayland_display

start_as_user "$orvane" /s >"$work/logs/orvane.log" 2>&1
saver=$!
pids+=($saver)
sleep 2
# Weston's screenshots keep a surface's unused alpha byte, 0 in Orvane's words, and come out
# transparent: the scene graph says where the window is, and the processor time that it draws.
as_user timeout 2 weston-debug scene-graph >"$work/scene.txt" 2>/dev/null
first_view=$(grep -m1 -A1 'View ' "$work/scene.txt")
check "the top-most view is Orvane's window ($(head -c 120 <<<"$first_view" | tr '\t\n' '  '))" \
    grep -q "top-level window 'Orvane'" <<<"$first_view"
check "  covering the output from corner to corner" grep -q 'position: (0, 0) -> (800, 600)' <<<"$first_view"
measure_3s "$saver"
check "  drawing ($ticks ticks of processor time in 3 s)" test "$ticks" -ge 5
note=$(cat "$work/logs/orvane.log")
check "one line on stderr says that panels may stay on top ($note)" \
    bash -c "test \$(wc -l <'$work/logs/orvane.log') = 1 && grep -q 'panels may stay on top' '$work/logs/orvane.log'"
# Weston offers no virtual keyboard for wtype; the input itself is sway's test.
kill "$saver"
gone_within "$saver" 2
check "SIGTERM ends it within a second (${gone_ms} ms)" bash -c "test $gone_ms -lt 1000"

# Settings that cannot be read (a FIFO, which is never opened, since it would wait for a writer):
# the saver draws the defaults, on every output, and one more line says what it could not read.
mkdir -p "$home/.config/orvane"
mkfifo "$home/.config/orvane/Orvane.ini"
chown -R "$user_uid" "$home/.config"
start_as_user "$orvane" /s >"$work/logs/orvane-fifo.log" 2>&1
saver=$!
pids+=($saver)
sleep 2
measure_3s "$saver"
check "with a FIFO as its settings file it draws ($ticks ticks of processor time in 3 s)" \
    test "$ticks" -ge 5
check "  and one line on stderr says what it could not read ($(grep -v 'panels' "$work/logs/orvane-fifo.log" | head -c 160))" \
    bash -c "test \$(grep -c 'Cannot read .*Orvane.ini' '$work/logs/orvane-fifo.log') = 1"
kill "$saver"
gone_within "$saver" 2

[ "$failures" -eq 0 ]
