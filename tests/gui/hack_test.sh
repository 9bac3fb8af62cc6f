#!/usr/bin/env bash
# The hack's command line from the outside: usage errors and help without any display, one clear
# line and exit 1 without a usable display in every mode, and window numbers that name no
# window on a virtual X server (the message, then the end).
#   hack_test.sh ORVANE PREVIEW_HOST
set -u
orvane=$1
host_program=$2
source "$(dirname "$0")/../lib/window_checks.sh"
begin_window_test
cp "$orvane" "$work/orvane"
orvane=$work/orvane

# run_quietly ARGS...: runs the program without a display, for at most 5 s; leaves the exit
# status in $status, stdout in $work/out, stderr in $work/err.
run_quietly() {
    env -u DISPLAY timeout 5 "$orvane" "$@" >"$work/out" 2>"$work/err"
    status=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

echo "-- usage errors and help (no display needed)"
program_log=$work/err
for args in "--bogus" "-root extra" "-moons" "-moons 0" "--moons 251" "-moons ten" \
    "-window-id" "--window-id pane" "-window-id -1" "-s" "-fps -no-fps"; do
    # shellcheck disable=SC2086
    run_quietly $args
    check "'$args' exits 2 with one line on stderr ($status, $(lines "$work/err") lines: $(head -c 100 "$work/err"))" \
        test "$status" = 2 -a "$(lines "$work/err")" = 1 -a ! -s "$work/out"
done
XSCREENSAVER_WINDOW=pane run_quietly -root
check "-root with \$XSCREENSAVER_WINDOW=pane exits 2 ($status)" test "$status" = 2
for args in "-h" "--help" "-root --help"; do
    # shellcheck disable=SC2086
    run_quietly $args
    check "'$args' prints the usage on stdout and exits 0 ($status)" \
        grep -q -- "-window-id ID" "$work/out"
    check "  with nothing on stderr" test "$status" = 0 -a ! -s "$work/err"
done

echo "-- without a display"
for args in "/s" "/p 1234" "/p" "" "/c" "-root" "--window-id 0x1a00007" "-moons 5 -fps"; do
    for display in unset ":$((200 + RANDOM % 50))"; do
        if [ "$display" = unset ]; then
            # shellcheck disable=SC2086
            run_quietly $args
        else
            # shellcheck disable=SC2086
            DISPLAY=$display timeout 5 "$orvane" $args >"$work/out" 2>"$work/err"
            status=$?
        fi
        check "'$args' with DISPLAY $display: exit 1 and one line ($status: $(head -c 100 "$work/err"))" \
            test "$status" = 1 -a "$(lines "$work/err")" = 1
    done
done

echo "-- a display of 8-bit colour, which the program cannot draw on"
start_xvfb 640x480x8
pids+=($xvfb)
for args in "/s" "-root" "/p 1234" ""; do
    # shellcheck disable=SC2086
    timeout 5 "$orvane" $args >"$work/out" 2>"$work/err"
    status=$?
    check "'$args' on 8 bits: exit 1 and one line ($status: $(head -c 120 "$work/err"))" \
        test "$status" = 1 -a "$(lines "$work/err")" = 1
done

echo "-- a toolkit that cannot start, and a server that resets"
start_xvfb 640x480x24
pids+=($xvfb)
# A platform that does not load stands for any reason the toolkit cannot start (a display that
# drops the connection): one line and exit 1, never the toolkit's abort.
for args in "/s" "-root" ""; do
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=nosuch timeout 5 "$orvane" $args >"$work/out" 2>"$work/err"
    status=$?
    check "'$args' when the toolkit cannot start: exit 1 and one line ($status: $(head -c 120 "$work/err"))" \
        test "$status" = 1 -a "$(lines "$work/err")" = 1
done
# This server has no other client: each time the program's last connection closes it resets,
# and drops whatever connects meanwhile; the program's own display check must not be that.
program_log=$work/log
for round in $(seq 8); do
    "$orvane" -root >"$program_log" 2>&1 &
    pid=$!
    pids+=($pid)
    sleep 0.7
    kill -TERM "$pid" 2>/dev/null
    wait_for_exit "$pid" 2
    check "start $round on a server that resets when it is left alone ends on SIGTERM ($exit_status)" \
        test "$exit_status" = 0
done

echo "-- window numbers that name no window"

# refused_in_one_line DESCRIPTION ARGS...: a preview with no window to draw in says so in one line
# on stderr and ends with exit status 2 by itself: no message box waits for a key, since the
# daemon's user may not be at the screen.
refused_in_one_line() {
    local what=$1; shift
    program_log=$work/err
    "$@" >"$work/out" 2>"$program_log" &
    local pid=$!
    pids+=($pid)
    wait_for_exit "$pid" 5
    check "$what: ends by itself with exit status 2 ($exit_status)" test "$exit_status" = 2
    check "$what: with one line on stderr ($(head -c 120 "$program_log"))" \
        test "$(lines "$program_log")" = 1
    [ "$exit_status" = timeout ] && kill -KILL "$pid"
}
refused_in_one_line "/p 0" "$orvane" /p 0
refused_in_one_line "/p 0x7fffffff" "$orvane" /p 0x7fffffff
refused_in_one_line "-window-id 0" "$orvane" -window-id 0
refused_in_one_line "XSCREENSAVER_WINDOW=0x7fffffff -root" env XSCREENSAVER_WINDOW=0x7fffffff "$orvane" -root
# A window that takes input only can show nothing: a preview made its child would be seen
# nowhere (it used to appear on its own in the corner of the screen instead).
"$host_program" --input-only >"$work/input-only" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/input-only" ] && break; sleep 0.1; done
input_only=$(cat "$work/input-only")
refused_in_one_line "-window-id of an InputOnly window" "$orvane" -window-id "$input_only"
refused_in_one_line "XSCREENSAVER_WINDOW naming an InputOnly window, -root" \
    env XSCREENSAVER_WINDOW="$input_only" "$orvane" -root
refused_in_one_line "/p of an InputOnly window" "$orvane" /p "$input_only"

# A missing number is no window number at all: one line says so, and the preview runs on its own.
program_log=$work/err
"$orvane" /p >"$work/out" 2>"$program_log" &
alone=$!
pids+=($alone)
id=$(wait_for_window '^Orvane$')
share=$(wait_for_lit 0.005 5)
check "/p without a number runs on its own after one line on stderr (lit share $share)" \
    kill -0 "$alone"
check "  that line says so ($(head -c 120 "$program_log"))" test "$(lines "$program_log")" = 1
kill "$alone"
wait_for_exit "$alone" 2

echo "-- settings that cannot be read, and SIGTERM at any point of the start"
# draws_despite_settings DESCRIPTION [RUNNER...]: the hack under XScreenSaver draws with the
# defaults and says in one line on stderr what it could not read; no message box stands over a
# black screen. Opening a FIFO would wait for a writer: it is never opened.
draws_despite_settings() {
    local what=$1; shift
    program_log=$work/err
    "$@" "$orvane" -root -moons 40 -no-sun >"$work/out" 2>"$program_log" &
    local pid=$!
    pids+=($pid)
    local share
    # Forty moons light about a third of the screen; a message box over black, a seventh.
    share=$(wait_for_lit 0.2 8)
    check "$what as the settings file: the hack draws the moons (lit share $share)" \
        more_than "$share" 0.2
    check "  and says in one line on stderr what it could not read ($(head -c 160 "$program_log"))" \
        test "$(lines "$program_log")" = 1 -a -n "$(grep -F "$(dirname "$orvane")/Orvane.ini" "$program_log")"
    kill -TERM "$pid"
    wait_for_exit "$pid" 2
    check "  SIGTERM then ends the program within 2 s ($exit_status)" test "$exit_status" != timeout
    [ "$exit_status" = timeout ] && kill -KILL "$pid"
    xsetroot -solid black 2>/dev/null # the next check starts from a black screen
}
mkfifo "$work/Orvane.ini"
draws_despite_settings "a FIFO"
rm -f "$work/Orvane.ini"
ln -s /dev/zero "$work/Orvane.ini"
draws_despite_settings "a link to /dev/zero"
rm -f "$work/Orvane.ini"
# Root reads a file of mode 000: this one is the user nobody's, in a folder of nobody's own.
chmod o+x "$work"
mkdir "$work/nobody"
cp "$orvane" "$work/nobody/orvane"
printf '\x07\x00\x00\x00\x01' >"$work/nobody/Orvane.ini"
chmod 000 "$work/nobody/Orvane.ini"
mkdir -m 700 "$work/nobody/runtime"
chown -R 65534:65534 "$work/nobody"
orvane=$work/nobody/orvane
# A sanitizer build's options (its suppressions among them) go through the clean environment.
sanitizer_options=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
    [ -z "${!name:-}" ] || sanitizer_options+=("$name=${!name}")
done
draws_despite_settings "a file of mode 000" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$work/nobody" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
    XDG_RUNTIME_DIR="$work/nobody/runtime" "${sanitizer_options[@]}"
orvane=$work/orvane
mkfifo "$work/Orvane.ini"
for delay in 0 0.05 0.2 0.5 1 1.5; do
    "$orvane" -root >"$work/log" 2>&1 &
    pid=$!
    pids+=($pid)
    sleep "$delay"
    kill -TERM "$pid"
    wait_for_exit "$pid" 2
    check "SIGTERM $delay s after the start ends it within 2 s ($exit_status)" test "$exit_status" != timeout
    [ "$exit_status" = timeout ] && kill -KILL "$pid"
done

exit $((failures > 0))
