#!/usr/bin/env bash
# The saver and the idle watcher on a headless KWin, as an ordinary user with a session bus of
# its own: `orvane -wayland` covers the output on layer-shell with lit moons that move;
# `orvane -idle 3` hears of idling through ext-idle-notify-v1, leaves the screen alone while keys
# keep coming, starts the saver after 3 s without input, a key ends it and the watcher goes on;
# SIGTERM ends both. KWin's seat has no keyboard and KWin no virtual-keyboard protocol (wtype's):
# keys come through KWin's fake input protocol, and pictures through its D-Bus screenshot
# interface (grim's protocols are not there), both opened to every client of this KWin.
#   kwin_test.sh ORVANE FAKE_KEY KWIN_SCREENSHOT
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
source "$(dirname "$0")/../wayland/wayland_lib.sh"
source "$(dirname "$0")/idle_lib.sh"
begin_wayland_test
orvane=$(install_program "$1")
fake_key=$(install_program "$2")
screenshot=$(install_program "$3")
# The installed program carries a capability, which a sandbox may refuse to exec; a plain copy
# has none and needs none, since it runs as an ordinary user on no hardware.
kwin=$(install_program "$(command -v kwin_wayland)")

wayland_display=kwin-test
start_as_user env KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    dbus-run-session -- sh -c "echo \"\$DBUS_SESSION_BUS_ADDRESS\" >'$runtime/bus' && exec '$kwin' \
    --virtual --width 1280 --height 720 --socket $wayland_display --no-lockscreen \
    --no-global-shortcuts" >"$work/logs/kwin.log" 2>&1
check "KWin starts headless as user $user_uid" wait_for_socket $wayland_display
kwin_pid=$(program_pid "$kwin")
pids+=($kwin_pid) # dbus-run-session ends its bus when KWin ends
bus=$(cat "$runtime/bus")

shot() {
    as_user env DBUS_SESSION_BUS_ADDRESS="$bus" "$screenshot" "$home/shot.ppm" \
        2>>"$work/logs/kwin_screenshot.log" && convert "$home/shot.ppm" "$work/shot.png"
}
# The lit share of the darkest quarter of the last screenshot: a picture that covers the whole
# output lights every quarter.
darkest_quarter() {
    convert "$work/shot.png" -crop 2x2@ +repage -colorspace gray -threshold 2% \
        -format '%[fx:mean]\n' info: | sort -g | head -n 1
}
key() { as_user "$fake_key" 2>>"$work/logs/fake_key.log"; }

echo "-- orvane -wayland"
sleep 1
shot
share=$(lit_share_of "$work/shot.png")
check "the screenshot interface answers, and the desktop is dark (lit share $share)" \
    more_than 0.01 "$share"
program_log=$work/logs/orvane.log
start_as_user "$orvane" -wayland >"$program_log" 2>&1
saver=$!
pids+=($saver)
sleep 1.5
shot
cp "$work/shot.png" "$work/first.png"
quarter=$(darkest_quarter)
check "it covers the output with lit moons (darkest quarter's lit share $quarter)" \
    more_than "$quarter" 0.01
check "  on layer-shell (it says nothing of a fallback)" test ! -s "$program_log"
sleep 1
shot
changed=$(compare -metric AE "$work/first.png" "$work/shot.png" null: 2>&1)
check "  that change between screenshots ($changed pixels)" test "${changed%% *}" -gt 1000
key
gone_within "$saver" 2
check "a key (KWin's fake input) ends it within a second (${gone_ms} ms)" \
    ended_in_time "$gone_ms" "$saver"

echo "-- orvane -idle 3"
start_watcher 3
for _ in 1 2 3 4 5 6 7; do
    key
    sleep 0.7
    no_saver || break
done
check "keys every 0.7 s for 5 s: the watcher runs, and starts no saver" no_saver
check "  the watcher hears of idling through ext-idle-notify-v1 ($(head -c 200 "$program_log"))" \
    grep -q ext-idle-notify-v1 "$program_log"
key
wait_for_saver 6
check "after the last key, the saver starts in ${saver_ms} ms (3 s asked)" \
    test "$saver_ms" -ge 2500 -a "$saver_ms" -le 4500
sleep 1.5
shot
quarter=$(darkest_quarter)
check "  covering the output with lit moons (darkest quarter's lit share $quarter)" \
    more_than "$quarter" 0.01
check_key_then_sigterm

kill "$kwin_pid"
gone_within "$kwin_pid" 5 # KWin takes a moment to end: not while its folders are removed
[ "$failures" -eq 0 ]
