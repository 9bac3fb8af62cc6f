#!/usr/bin/env bash
# The idle watcher on a headless sway, as an ordinary user: `orvane -idle 3` leaves the screen
# alone while keys keep coming, starts the saver after 3 s without input, covering the output
# with lit moons; a key ends the saver and the watcher goes on, starting it again after the next
# 3 s; SIGTERM ends both within a second. A view that holds an idle inhibitor keeps it off. A
# compositor that goes takes the watcher down with one line.
# The README's sway lines: the locker on swayidle's own timeout runs while the saver is up, and
# the saver gives way to it; a saver that starts under the lock gives way too.
#   sway_idle_test.sh ORVANE VIRTUAL_POINTER
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
source "$(dirname "$0")/../wayland/wayland_lib.sh"
source "$(dirname "$0")/idle_lib.sh"
begin_wayland_test
orvane=$(install_program "$1")
pointer=$(install_program "$2")

green='#00FF00' # the desktop: any of it that shows is a fault
cat >"$work/sway.conf" <<END
xwayland disable
output HEADLESS-1 resolution 800x600 bg $green solid_color
END
check "sway starts headless as user $user_uid" start_headless_sway "$work/sway.conf"

shot() { as_user grim "$home/shot.png" && cp "$home/shot.png" "$work/shot.png"; }
green_pixels() {
    convert "$work/shot.png" -fill black +opaque "$green" -fill white -opaque "$green" \
        -format '%[fx:round(mean*w*h)]' info:
}
key() { as_user wtype -s 300 -k Shift_L; }

echo "-- orvane -idle 3"
start_watcher 3
for _ in 1 2 3 4 5; do
    key
    sleep 0.7
    no_saver || break
done
check "keys every second for 5 s: the watcher runs, and starts no saver" no_saver
check "  the watcher names its source ($(head -c 200 "$program_log"))" \
    grep -q org_kde_kwin_idle "$program_log"
key
wait_for_saver 6
check "after the last key, the saver starts in ${saver_ms} ms (3 s asked)" \
    test "$saver_ms" -ge 2500 -a "$saver_ms" -le 4500
check "  as orvane -wayland ($(tr '\0' ' ' <"/proc/$saver/cmdline" 2>/dev/null))" \
    grep -qx -- '-wayland' <(tr '\0' '\n' <"/proc/$saver/cmdline" 2>/dev/null)
sleep 1.5
shot
share=$(lit_share_of "$work/shot.png")
check "  it shows lit moons (lit share $share)" more_than "$share" 0.01
check "  over the whole output ($(green_pixels) green pixels)" test "$(green_pixels)" = 0

check_key_then_sigterm

echo "-- a view that inhibits idling"
start_as_user env QT_QPA_PLATFORM=wayland "$orvane" >"$work/logs/dialog.log" 2>&1
dialog=$!
pids+=($dialog)
for _ in $(seq 50); do
    as_user swaymsg -t get_tree | grep -q '"app_id": "orvane"' && break
    sleep 0.2
done
sleep 1.5 # the dialog settles: an inhibitor set on a view is lost with it, should it be remapped
inhibiting() { as_user swaymsg -t get_tree | grep -c '"inhibit_idle": true'; }
as_user swaymsg '[app_id="orvane"] inhibit_idle visible' >/dev/null
check "the settings dialog is up and inhibits idling ($(inhibiting) views do)" \
    test "$(inhibiting)" = 1
start_watcher 3
sleep 6
still=$(inhibiting)
check "  6 s without input, the watcher starts no saver" no_saver
check "  while the view still inhibits ($still views do)" test "$still" = 1
as_user swaymsg '[app_id="orvane"] inhibit_idle none' >/dev/null
wait_for_saver 6
check "  once the view lets go, the saver starts (${saver_ms} ms)" test -n "$saver"
kill "$watcher"
gone_within "$watcher" 2

echo "-- two savers started together"
start_as_user "$orvane" -wayland >"$work/logs/first.log" 2>&1
first=$!
start_as_user "$orvane" -wayland >"$work/logs/second.log" 2>&1
second=$!
pids+=($first $second)
sleep 2
alive=0
for pid in $first $second; do running "$pid" && alive=$((alive + 1)); done
program_log=$work/logs/second.log
check "leave one drawing ($alive running)" test "$alive" = 1
check "  the other said why in one line" \
    test "$(cat "$work"/logs/first.log "$work"/logs/second.log | grep -c 'a saver already runs on wayland-1')" = 1
key
gone_within "$first" 2
gone_within "$second" 2
check "  and one key ends it" ended_in_time 0 "$first" "$second"

echo "-- the README's sway lines: the watcher, and swayidle with the locker on its own timeout"
start_as_user "$pointer" >"$work/pointer.out" 2>"$work/logs/virtual_pointer.log"
pids+=($!)
for _ in $(seq 50); do grep -q ready "$work/pointer.out" 2>/dev/null && break; sleep 0.1; done
as_user swaymsg seat - cursor set 400 300 >/dev/null
start_as_user wtype -s 30000 "" # a keyboard on the seat all along, as a desk has one
pids+=($!)
# As in the README, with short timeouts: the saver after 2 s, the locker after 5 s.
start_watcher 2
start_as_user swayidle -w timeout 5 "swaylock -f -c 0000ff" >"$work/logs/swayidle.log" 2>&1
swayidle=$!
pids+=($swayidle)
key
wait_for_saver 4
check "the saver starts first (${saver_ms} ms)" test -n "$saver"
sleep 0.5
as_user swaymsg seat - cursor move 1 0 >/dev/null # the pointer over the saver, as a user's is
as_user swaymsg -- seat - cursor move -1 0 >/dev/null
locker=""
for _ in $(seq 80); do
    locker=$(pgrep -u "$user_uid" -x swaylock | head -n 1)
    [ -n "$locker" ] && break
    sleep 0.1
done
[ -n "$locker" ] && pids+=($locker)
check "  the locker runs on its own timeout while the saver is up" test -n "$locker"
gone_within "$saver" 2
check "  and the saver gives way to it within a second (${gone_ms} ms)" ended_in_time "$gone_ms" "$saver"
blue_share() {
    convert "$work/shot.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
        -format '%[fx:mean]' info:
}
sleep 3
shot
check "  the lock's colour is what shows ($(blue_share) of the screen)" more_than "$(blue_share)" 0.95
check "  and the watcher starts no saver over the lock" no_saver
program_log=$work/logs/under-lock.log
start_as_user "$orvane" -wayland >"$program_log" 2>&1
under=$!
pids+=($under)
gone_within "$under" 4
check "a saver started under the lock gives way within two seconds (${gone_ms} ms)" \
    test "$gone_ms" -lt 2000
check "  saying why in one line" test "$(grep -c 'holds the keyboard' "$program_log")" = 1
kill "$watcher" "$swayidle" "$locker" 2>/dev/null
gone_within "$watcher" 2

echo "-- a compositor that goes"
start_watcher 3
sleep 1
: >"$program_log"
kill "$sway"
gone_within "$watcher" 2
check "the watcher ends within a second of the compositor (${gone_ms} ms)" \
    ended_in_time "$gone_ms" "$watcher"
check "  saying so in one line ($(head -c 200 "$program_log"))" \
    test "$(wc -l <"$program_log")" = 1 -a "$(grep -c 'lost the connection' "$program_log")" = 1

[ "$failures" -eq 0 ]
