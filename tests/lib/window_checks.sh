# Shared by the tests that drive real windows on a virtual X server. Source it after setting
# $work (a scratch folder); it keeps the count of failed checks in $failures.
failures=0

# check DESCRIPTION COMMAND...: runs the command and reports it as one check.
check() {
    local what=$1; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

# Starts Xvfb on $DISPLAY and waits until it answers; its process number goes into $xvfb.
start_xvfb() {
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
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
