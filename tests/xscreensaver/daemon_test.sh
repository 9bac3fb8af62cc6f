#!/usr/bin/env bash
# Orvane under the real XScreenSaver daemon, on a virtual X server, as an unprivileged user
# (XScreenSaver starts no hacks for root): activated, it draws lit moons that change; deactivated,
# it ends within a second; the options that its XScreenSaver description gives reach it.
#   daemon_test.sh HACK XML
# HACK is the program to run: a path (copied into the test's folder) or a bare name that the
# daemon finds in its own folder of hacks (an installed copy). XML is the description.
set -u
hack=$1
xml=$2
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../lib/window_checks.sh"

if [[ $hack == */* ]]; then
    mkdir -p "$work/bin"
    cp "$hack" "$work/bin/orvane"
    chmod 755 "$work/bin" "$work/bin/orvane"
    hack=$work/bin/orvane
fi

# The user: root's tests run the daemon as nobody, in a home of the test's own.
home=$work/home
mkdir -p "$home" "$work/runtime"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown 65534:65534 "$home" "$work/runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$work/runtime"
user_uid=$([ "$(id -u)" = 0 ] && echo 65534 || id -u)

start_xvfb 800x600x24
pids+=($xvfb)

as_user() {
    "${as_user[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        XDG_RUNTIME_DIR="$work/runtime" "$@"
}

# The command lines that XScreenSaver's settings make from the description: its command, then
# each option's argument. Left at their defaults the options add nothing; the slider at its
# lowest and the sun's box cleared add "-moons 1 -no-sun".
flat=$(tr '\n' ' ' <"$xml")
attribute() { # ELEMENT ID ATTRIBUTE
    grep -o "<$1 [^>]*id=\"$2\"[^>]*>" <<<"$flat" | grep -o "$3=\"[^\"]*\"" | cut -d'"' -f2
}
command=$(grep -o '<command arg="[^"]*"' <<<"$flat" | cut -d'"' -f2)
moons=$(attribute number moons arg)
lowest=$(attribute number moons low)
no_sun=$(attribute boolean sun arg-unset)
check "the description has a command ($command), a moon slider ($moons, from $lowest) and a sun box ($no_sun)" \
    test -n "$command" -a -n "$moons" -a -n "$lowest" -a -n "$no_sun"
one_moon=${moons//%/$lowest}

cat >"$home/.xscreensaver" <<END
timeout: 1:00:00
cycle: 0:00:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
mode: one
selected: 0
programs: \\
  $hack $command \\n\\
  $hack $command $one_moon $no_sun \\n\\
  $hack $command $one_moon \\n
END
[ "$(id -u)" = 0 ] && chown 65534:65534 "$home/.xscreensaver"

# The hacks' output, and sanitizer reports, reach the daemon's log.
program_log=$work/daemon.log
as_user xscreensaver --no-splash --verbose >"$program_log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do as_user xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.2; done

# Whether a process still runs (an ended one that its parent has not yet reaped does not).
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
# The running hack's process, once there is one; with arguments, the one started with exactly
# those (an earlier hack of the same name may still be on its way out).
hack_pid() {
    for _ in $(seq 100); do
        local pid
        for pid in $(pgrep -u "$user_uid" -x orvane); do
            running "$pid" || continue
            [ $# -gt 0 ] && [ "$(ps -o args= -p "$pid")" != "$hack $*" ] && continue
            echo "$pid"
            return 0
        done
        sleep 0.1
    done
    return 1
}
# Lit areas of the last screenshot larger than a few pixels: the moons that show.
lit_areas() {
    convert "$work/shot.png" -colorspace gray -threshold 2% \
        -define connected-components:verbose=true -define connected-components:area-threshold=4 \
        -connected-components 8 null: | grep -c 'gray(255)'
}
# The width and height of the box around every lit pixel of the last screenshot, as "W H".
lit_extent() {
    local box
    box=$(convert "$work/shot.png" -colorspace gray -threshold 2% -format '%@' info: 2>/dev/null)
    box=${box%%+*}
    echo "${box%x*} ${box#*x}"
}
yellow_pixels() {
    convert "$work/shot.png" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' \
        -format '%[fx:round(mean*w*h)]' info:
}
deactivate() { # ends the saver; leaves in $gone_ms how long its hack took to end
    local pid=$1 start
    start=$(date +%s%N)
    as_user xscreensaver-command -deactivate >/dev/null
    for _ in $(seq 300); do running "$pid" || break; sleep 0.01; done
    gone_ms=$((($(date +%s%N) - start) / 1000000))
    running "$pid" && gone_ms=never
    # Every hack of this daemon has ended before the next is chosen, not only the one watched.
    for _ in $(seq 300); do
        local left=0 other
        for other in $(pgrep -u "$user_uid" -x orvane); do running "$other" && left=1; done
        [ "$left" = 0 ] && break
        sleep 0.01
    done
    sleep 1 # the daemon takes a moment before it blanks again
}

echo "-- activated: $hack $command"
as_user xscreensaver-command -activate >/dev/null
pid=$(hack_pid)
check "the daemon starts Orvane as user $user_uid" test -n "$pid"
share=$(wait_for_lit 0.1 15)
check "it shows lit moons (lit share $share)" more_than "$share" 0.1
cp "$work/shot.png" "$work/first.png"
check "  many of them ($(lit_areas) lit areas)" test "$(lit_areas)" -gt 5
sleep 1
lit_share >/dev/null
changed=$(compare -metric AE "$work/first.png" "$work/shot.png" null: 2>&1)
check "  that change between screenshots ($changed pixels)" test "${changed%% *}" -gt 1000
deactivate "$pid"
check "-deactivate ends Orvane within 1 s ($gone_ms ms)" test "$gone_ms" != never -a "$gone_ms" -le 1000

echo "-- the description's options: $one_moon $no_sun"
as_user xscreensaver-command -select 2 >/dev/null
pid=$(hack_pid $command $one_moon $no_sun)
ps -o args= -p "$pid" >"$work/args"
check "the daemon passes them ($(cat "$work/args"))" grep -q -- "$no_sun" "$work/args"
sleep 3 # until it draws
# One moon: every lit pixel lies within one moon's reach, at most twice the largest radius
# (a seventh of the 600-pixel side) across. Its lit part may show as more than one area: a thin
# crescent breaks up where its dimmest pixels fall under the threshold. One screenshot of three
# must show it: a shot on a busy machine can catch the screen before the first frame or in the
# middle of an update, while a hack that missed the option shows a hundred moons in every shot.
reach=$((2 * 600 / 7)) best="" yellow=0
for _ in 1 2 3; do
    lit_share >/dev/null
    read -r w h <<<"$(lit_extent)"
    [ -z "$best" ] && best="${w}x${h}"
    [ "$w" -le "$reach" ] && [ "$h" -le "$reach" ] && best="${w}x${h}" && reach=-1
    yellow=$((yellow + $(yellow_pixels)))
    sleep 0.5
done
check "at most one moon shows (lit pixels within $best)" test "$reach" = -1
check "and no yellow pixel ($yellow)" test "$yellow" = 0
check "Orvane still runs" running "$pid"
deactivate "$pid"

# The same check of the sun finds it when the sun is on: the sun swings past any one moon.
as_user xscreensaver-command -select 3 >/dev/null
pid=$(hack_pid $command $one_moon)
sleep 2
yellow=0
for _ in $(seq 12); do
    lit_share >/dev/null
    yellow=$(yellow_pixels)
    [ "$yellow" -gt 0 ] && break
    sleep 0.5
done
check "with the sun on, its yellow marker shows ($yellow pixels)" test "$yellow" -gt 0
deactivate "$pid"

exit $((failures > 0))
