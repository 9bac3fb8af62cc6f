#!/usr/bin/env bash
# The installed Orvane under MATE's screen saver, as a user meets it: chosen in the user's
# settings (mode 'single', the theme "screensavers-orvane"), activated, it draws lit moons into
# the saver's window that $XSCREENSAVER_WINDOW names; deactivated, it ends; the preferences'
# preview runs it too. Run as root, after installing the package; the saver runs as nobody.
set -u
entry=/usr/share/applications/screensavers/orvane.desktop
theme=screensavers-orvane
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    # The session's own process first: its end ends the bus, and with it the services that the
    # bus started for the user.
    if [ -s "$work/runtime/session" ]; then
        kill "$(cat "$work/runtime/session")" 2>/dev/null
        wait "$bus" 2>/dev/null
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../lib/window_checks.sh"

check "the package gives MATE's saver an entry ($entry)" test -f "$entry"
desktop-file-validate --no-hints "$entry" >"$work/validate.log" 2>&1
check_with "$work/validate.log" "  which desktop-file-validate passes" test ! -s "$work/validate.log"

home=$work/home
mkdir -p "$home" "$work/runtime"
chown 65534:65534 "$home" "$work/runtime"
chmod 700 "$work/runtime"
# Without -noreset the server resets when its last client leaves, between two commands here.
exec 5<> <(:)
Xvfb -displayfd 5 -noreset -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&5
export DISPLAY=:$number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The user's session: MATE's, without the file system and accessibility services that GTK
# programs would start on the bus and leave behind.
user=(setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY"
    PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime" XDG_CURRENT_DESKTOP=MATE GIO_USE_VFS=local
    GIO_USE_VOLUME_MONITOR=unix GVFS_DISABLE_FUSE=1 NO_AT_BRIDGE=1)
# One session bus for the user's commands, the settings' service and the saver, as in a login;
# it lasts as long as the session's process, which the cleanup ends.
"${user[@]}" dbus-run-session -- bash -c \
    'echo "$DBUS_SESSION_BUS_ADDRESS" >"$1.bus"; echo $$ >"$1"; exec sleep 600' \
    _ "$work/runtime/session" >"$work/bus.log" 2>&1 &
bus=$!
for _ in $(seq 50); do [ -s "$work/runtime/session" ] && break; sleep 0.1; done
user+=(DBUS_SESSION_BUS_ADDRESS="$(cat "$work/runtime/session.bus")")
as_user() { "${user[@]}" "$@"; }
as_user gsettings set org.mate.screensaver mode single
as_user gsettings set org.mate.screensaver themes "['$theme']"
as_user gsettings set org.mate.screensaver lock-enabled false
check "the user's settings choose it (themes $(as_user gsettings get org.mate.screensaver themes))" \
    test "$(as_user gsettings get org.mate.screensaver themes)" = "['$theme']"

program_log=$work/saver.log
# Started without a function between, so that $! is the program's own process.
"${user[@]}" mate-screensaver --no-daemon --debug >"$program_log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do as_user mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.2; done

# The saver's Orvane: the orvane process on this display, once there is one (other tests may
# run theirs as nobody too).
orvane_pid() {
    for _ in $(seq 100); do
        local pid
        for pid in $(pgrep -u 65534 -x orvane); do
            { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" &&
                running "$pid" && echo "$pid" && return 0
        done
        sleep 0.1
    done
    return 1
}
window_of() { { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p'; }

echo "-- activated"
as_user mate-screensaver-command --activate >/dev/null 2>&1
pid=$(orvane_pid)
check "MATE's saver starts Orvane as nobody" test -n "$pid"
window=$(window_of "$pid")
check "  with \$XSCREENSAVER_WINDOW set ($window) and -root ($(ps -o args= -p "$pid"))" \
    bash -c "test -n '$window' && ps -o args= -p '$pid' | grep -q -- ' -root$'"
share=$(wait_for_lit 0.1 15)
check "  and it draws lit moons on the screen (lit share $share)" more_than "$share" 0.1
cp "$work/shot.png" "$work/first.png"
sleep 1
lit_share >/dev/null
changed=$(compare -metric AE "$work/first.png" "$work/shot.png" null: 2>&1)
check "  that move ($changed pixels changed in a second)" test "${changed%% *}" -gt 1000
as_user mate-screensaver-command --deactivate >/dev/null 2>&1
for _ in $(seq 30); do running "$pid" || break; sleep 0.1; done
check "--deactivate ends it within 3 s" ended "$pid"

echo "-- the preferences' preview"
program_log=$work/preferences.log
"${user[@]}" mate-screensaver-preferences >"$program_log" 2>&1 &
preferences=$!
pids+=($preferences)
# The preview may start more than once as the window settles: the one that stays.
for _ in $(seq 10); do
    pid=$(orvane_pid)
    window=$(window_of "$pid" 2>/dev/null)
    sleep 0.5
    [ -n "$window" ] && running "$pid" && break
done
check "mate-screensaver-preferences previews Orvane" running "$pid"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
check "  in a window of its own ($window), not the root ($root)" \
    test -n "$window" -a "$((window))" != "$((root))"
kill "$preferences"
for _ in $(seq 30); do running "$pid" || break; sleep 0.1; done

check "  which ends when the preferences close" ended "$pid"
# the preview's orvane may outlive a killed preferences window; end it by its number
[ -n "$pid" ] && running "$pid" && kill "$pid"

exit $((failures > 0))
