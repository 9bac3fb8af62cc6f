#!/usr/bin/env bash
# The idle watcher in GNOME's session on Wayland, as an ordinary user: headless Mutter on a
# session bus of its own, whose idle monitor tells the idle time, and a stand-in for GNOME's
# session manager and shield (session_services) that also presses keys through Mutter. The
# watcher sleeps while it waits; the session manager's idle inhibitor keeps the saver off and
# its release lets it start; the saver draws (a full-screen window: Mutter has no layer-shell);
# a key ends it and the watcher starts it again after the wait; the shield ends it; SIGTERM
# ends the watcher and its saver; a Mutter that goes ends the watcher in one line.
#   mutter_test.sh ORVANE SESSION_SERVICES
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
source "$(dirname "$0")/../wayland/wayland_lib.sh"
begin_wayland_test
orvane=$(install_program "$1")
services=$(install_program "$2")

# GIO_USE_VFS, GSETTINGS_BACKEND: Mutter starts no GVfs or dconf service on the bus, which
# would outlive the test.
start_as_user env GIO_USE_VFS=local GSETTINGS_BACKEND=memory dbus-run-session -- sh -c \
    'echo "$DBUS_SESSION_BUS_ADDRESS" >"$1"; exec mutter --wayland --headless --no-x11 \
        --virtual-monitor 1280x720 --wayland-display wayland-orvane' _ "$runtime/bus-address" \
    >"$work/logs/mutter.log" 2>&1
session=$!
pids+=($session)
wayland_display=wayland-orvane
check "Mutter starts headless as user $user_uid" wait_for_socket $wayland_display
mutter=$(pgrep -P "$session" -x mutter)
pids+=($(pgrep -P "$session" -x dbus-daemon))
bus=$(cat "$runtime/bus-address")

on_bus() { exec_as_user env DBUS_SESSION_BUS_ADDRESS="$bus" "$@"; }
owned() {
    on_bus dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for_name() { for _ in $(seq 100); do owned "$1" && return 0; sleep 0.1; done; return 1; }
check "  with its idle monitor on the session bus" wait_for_name org.gnome.Mutter.IdleMonitor
wait_for_name org.gnome.Mutter.RemoteDesktop

# The stand-in takes its orders on a pipe that the test holds open for writing.
mkfifo "$work/orders"
exec 3<>"$work/orders"
on_bus "$services" inhibit <"$work/orders" >"$work/logs/services.log" 2>&1 &
pids+=($!)
tell() { echo "$1" >&3; }
ready() { for _ in $(seq 50); do grep -q ready "$work/logs/services.log" && return 0; sleep 0.1; done; return 1; }
check "the session manager's stand-in holds an idle inhibitor" ready

# The savers that a watcher started: its children.
savers_of() { pgrep -P "$1" 2>/dev/null | wc -l; }
# wait_for_saver WATCHER COUNT SECONDS: until the watcher has COUNT savers (0 or 1).
wait_for_saver() {
    for _ in $(seq $(($3 * 10))); do [ "$(savers_of "$1")" = "$2" ] && return 0; sleep 0.1; done
    return 1
}
start_watcher() { # its process is $watcher, its output $program_log
    program_log=$work/logs/$1
    shift
    on_bus "$orvane" -idle "$@" >"$program_log" 2>&1 &
    watcher=$!
    pids+=($watcher)
}

echo "-- orvane -idle 3 while an idle inhibitor is held"
tell key
start_watcher watcher.log 3
sleep 0.5
measure_3s "$watcher"
check "the watcher sleeps through the wait ($ticks ticks of processor time in 3 s)" \
    test "$ticks" -le 1
check "  having found Mutter's idle monitor" grep -q 'org.gnome.Mutter.IdleMonitor' "$program_log"
sleep 1.5
check "  and 5 s after the last key it has started no saver" test "$(savers_of "$watcher")" = 0
tell release
check "the inhibitor's release starts the saver within a second" wait_for_saver "$watcher" 1 1
saver=$(pgrep -P "$watcher")
sleep 1
measure_3s "$saver"
check "  which draws ($ticks ticks of processor time in 3 s)" test "$ticks" -ge 5
check "  as a full-screen window, saying that Mutter has no layer-shell" \
    grep -q 'this compositor has no layer-shell' "$program_log"

echo "-- input, and the shield"
tell key
check "a key ends the saver within a second" wait_for_saver "$watcher" 0 1
check "  and the watcher stays" kill -0 "$watcher"
check "  and starts it again 3 s after the key" wait_for_saver "$watcher" 1 5
tell lock
check "the shield coming up ends the saver within a second" wait_for_saver "$watcher" 0 1
sleep 1
check "  and no saver comes back behind it" test "$(savers_of "$watcher")" = 0
tell unlock
tell key
check "after the shield and a key, the saver starts 3 s later" wait_for_saver "$watcher" 1 5
saver=$(pgrep -P "$watcher")
kill -TERM "$watcher"
gone_within "$watcher" 2
check "SIGTERM ends the watcher within a second (${gone_ms} ms)" test "$gone_ms" -lt 1000
check "  and its saver with it" bash -c "! kill -0 $saver 2>/dev/null"

echo "-- Mutter goes"
start_watcher gone.log 600
sleep 1
kill -TERM "$mutter"
wait_for_exit "$watcher" 3
check "the watcher ends with the session (exit $exit_status)" test "$exit_status" = 1
check "  saying so in one line" \
    bash -c "test \$(wc -l <'$program_log') = 2 && grep -q 'the session has ended' '$program_log'"

[ "$failures" -eq 0 ]
