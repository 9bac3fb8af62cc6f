#!/usr/bin/env bash
# Orvane in XScreenSaver's list as a user meets it once the package is installed: the X session
# loads the system's X resources at login (as Debian's Xsession does), then the daemon starts
# with the user's own settings, none for a new user, a list of their own for an existing one.
# Choosing the last display mode of the list must start Orvane. Run as root, after installing.
set -u
resources=/etc/X11/Xresources/orvane
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../lib/window_checks.sh"

check "the package gives XScreenSaver's list with Orvane ($resources)" \
    grep -q 'orvane --root' "$resources"
# The list's entries, each ended with "\n"; Orvane's is the last.
entries=$(grep -c '\\n' "$resources")

# Without -noreset the server would forget the resources whenever its last client leaves.
exec 5<> <(:)
Xvfb -displayfd 5 -noreset -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&5
export DISPLAY=:$number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
for file in $(run-parts --list /etc/X11/Xresources); do xrdb -merge "$file"; done

# as_user HOME COMMAND...: runs the command as nobody with that home.
as_user() {
    local home=$1; shift
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" \
        PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime" "$@"
}
mkdir -p "$work/runtime" && chown 65534:65534 "$work/runtime" && chmod 700 "$work/runtime"

# try_user NAME: the daemon for a user whose home is $work/NAME, then the last mode chosen.
try_user() {
    local home=$work/$1 daemon pid=""
    as_user "$home" xscreensaver --no-splash --verbose >"$work/$1.log" 2>&1 &
    daemon=$!
    pids+=($daemon)
    for _ in $(seq 50); do as_user "$home" xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.2; done
    as_user "$home" xscreensaver-command -select "$entries" >/dev/null 2>&1
    for _ in $(seq 100); do
        # This user's Orvane: other tests may run one as nobody at the same time.
        for pid in $(pgrep -u 65534 -x orvane); do
            tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "HOME=$home" && break
            pid=""
        done
        [ -n "$pid" ] && break
        sleep 0.1
    done
    check "$1: the last of the $entries display modes is Orvane, and the daemon starts it ($(ps -o args= -p "${pid:-0}"))" \
        test -n "$pid"
    if [ -z "$pid" ]; then
        echo "---- the daemon's log"
        tail -n 30 "$work/$1.log"
    fi
    as_user "$home" xscreensaver-command -exit >/dev/null 2>&1
    wait_for_exit "$daemon" 5
    [ -n "$pid" ] && for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
}

mkdir -p "$work/new" "$work/existing"
cat >"$work/existing/.xscreensaver" <<END
mode: one
selected: 0
splash: False
programs: \\
  maze --root \\n\\
  - qix --root \\n
END
chown -R 65534:65534 "$work/new" "$work/existing"
try_user new
try_user existing
exit $((failures > 0))
