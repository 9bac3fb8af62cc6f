# Shared by the tests that drive real windows on a virtual X server. Source it, then call
# begin_window_test or begin_wine_test; it keeps the count of failed checks in $failures.
failures=0

# The file that holds the output (stdout and stderr, with any sanitizer report) of the program
# that the checks are looking at; a test sets it whenever it starts one. A failed check shows its
# last lines, since a fault is found from what the program said, not from the word FAIL.
program_log=

# check DESCRIPTION COMMAND...: runs the command and reports it as one check.
check() {
    local what=$1; shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
        show_output "$program_log"
    fi
}

# check_with LOG DESCRIPTION COMMAND...: one check about the program whose output is in LOG.
check_with() {
    local program_log=$1; shift
    check "$@"
}

# show_output LOG: a program's output, indented under the failed check: the last lines, or from
# the first sanitizer report on, whose top says what went wrong.
show_output() {
    [ -n "$1" ] || return 0
    local report
    report=$(grep -n -m 1 -E '(Address|Thread|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$1" 2>/dev/null |
        cut -d: -f1)
    if [ -n "$report" ]; then
        echo "  output of the program ($(basename "$1"), from its sanitizer report on):"
        tail -n "+$report" "$1" | head -n 80 | tr -d '\r' | sed 's/^/  | /'
    elif [ -s "$1" ]; then
        echo "  output of the program ($(basename "$1"), last 40 lines):"
        tail -n 40 "$1" | tr -d '\r' | sed 's/^/  | /'
    else
        echo "  the program wrote nothing ($(basename "$1"))"
    fi
}

# start_xvfb [WIDTHxHEIGHTxDEPTH [XVFB_OPTION...]]: starts Xvfb (1024x768x24 unless told) on a
# display number that no other X server holds, so that tests run side by side never share one;
# sets $DISPLAY, waits until it answers, and leaves its process number in $xvfb.
start_xvfb() {
    local screen=${1:-1024x768x24} ready number
    shift $(($# > 0))
    ready=$(mktemp -u)
    mkfifo "$ready"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$ready" >/dev/null 2>&1 &
    xvfb=$!
    read -r -t 10 number <"$ready"
    rm -f "$ready"
    export DISPLAY=:$number
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Share of the pixels of a screenshot (optionally a crop WxH+X+Y) that are not black; the
# screenshot stays in $work/shot.png.
lit_share() {
    import -window root "$work/shot.png" 2>/dev/null
    local crop=()
    [ -n "${1:-}" ] && crop=(-crop "$1")
    convert "$work/shot.png" "${crop[@]}" -colorspace gray -threshold 2% -format '%[fx:mean]' info:
}

more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# wait_for_exit PID SECONDS: waits for a process that this shell started; its exit status (or
# "timeout") is left in $exit_status.
wait_for_exit() {
    local pid=$1 seconds=$2
    for _ in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; exit_status=$?; return 0; fi
        sleep 0.1
    done
    exit_status=timeout
    return 1
}

# Whether a process still runs (an ended one that nobody has reaped yet does not).
running() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
ended() { ! running "$1"; }

# wait_for_window NAME: prints the number of the first shown window whose name matches.
wait_for_window() {
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# keys_to NAME KEY...: sends the keys to the first shown window whose name matches, once it
# shows and has settled.
keys_to() {
    local id
    id=$(wait_for_window "$1") || return 1
    sleep 1
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    shift
    xdotool key "$@"
}

# wait_for_lit THRESHOLD SECONDS [CROP]: takes screenshots until more than THRESHOLD of the
# pixels are lit, for at most SECONDS; prints the last share seen.
wait_for_lit() {
    local threshold=$1 seconds=$2 crop=${3:-} share=0
    for _ in $(seq $((seconds * 2))); do
        share=$(lit_share "$crop")
        more_than "$share" "$threshold" && break
        sleep 0.5
    done
    echo "$share"
}

# check_saver_endings LABEL THRESHOLD SECONDS COMMAND...: starts the saver (COMMAND, in the
# background) once for each way of ending it listed in the array $endings: "key K", "click B",
# or "moves" (eleven moves that must leave it running, then more until it ends); each must end it
# with exit status 0. Input is sent once the first frame shows (a lit share above THRESHOLD
# within SECONDS): before that the window may not be there, or may not hold the grab yet.
check_saver_endings() {
    local label=$1 threshold=$2 seconds=$3 saver share ending i
    shift 3
    for ending in "${endings[@]}"; do
        program_log=$work/saver.log
        "$@" >"$program_log" 2>&1 &
        saver=$!
        share=$(wait_for_lit "$threshold" "$seconds")
        [ "$ending" = "${endings[0]}" ] &&
            check "$label shows lit moons (lit share $share)" more_than "$share" "$threshold"
        sleep 0.5
        if [ "$ending" = moves ]; then
            # Spaced out, since a busy toolkit merges the moves that queue up into one event.
            for i in $(seq 11); do xdotool mousemove $((100 + 8 * i)) 250; sleep 0.25; done
            sleep 0.5
            check "eleven mouse moves leave it running" kill -0 "$saver"
            for i in $(seq 12 30); do
                kill -0 "$saver" 2>/dev/null || break
                xdotool mousemove $((100 + 8 * i)) 250
                sleep 0.25
            done
        else
            # shellcheck disable=SC2086
            xdotool $ending
        fi
        wait_for_exit "$saver" 15
        check "$label ends on $ending with exit code 0 (got $exit_status)" test "$exit_status" = 0
    done
}

# begin_window_test: a scratch folder $work, removed on exit together with every process listed
# in $pids; and per-user folders of the test's own inside it, so that nothing of the machine's
# user is read or written.
begin_window_test() {
    work=$(mktemp -d)
    pids=()
    trap end_window_test EXIT
    export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

end_window_test() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    rm -rf "$work"
}

# begin_wine_test: begin_window_test, then a Wine prefix of the test's own (the registry values
# that it sets touch nobody else), made on a started virtual X server; Wine's program is $wine.
begin_wine_test() {
    begin_window_test
    # Without .NET and HTML engines a new prefix asks to install nothing.
    export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    PATH=$PATH:/usr/lib/wine
    wine=$(command -v wine64 || command -v wine)
    start_xvfb
    pids+=($xvfb)
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
}
