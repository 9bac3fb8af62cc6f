# Shared by the tests of the idle watcher on Wayland compositors. Source it after
# ../wayland/wayland_lib.sh, once the compositor is up ($wayland_display).

# start_watcher SECONDS: starts `orvane -idle SECONDS` as the test's user; its process is
# $watcher, and its output goes to the log that failed checks show.
start_watcher() {
    program_log=$work/logs/watcher.log
    start_as_user "$orvane" -idle "$1" >>"$program_log" 2>&1
    watcher=$!
    pids+=($watcher)
}

# saver_of WATCHER: the process number of the saver that the watcher started, or "".
saver_of() { cat /proc/"$1"/task/*/children 2>/dev/null | awk '{ print $1; exit }'; }

# no_saver: the watcher runs and has started no saver.
no_saver() { running "$watcher" && [ -z "$(saver_of "$watcher")" ]; }

# wait_for_saver SECONDS: waits for the watcher's saver; it is $saver (or ""), and $saver_ms
# how long it took from the call.
wait_for_saver() {
    local start now
    start=$(date +%s%N)
    while :; do
        saver=$(saver_of "$watcher")
        now=$(date +%s%N)
        [ -n "$saver" ] || [ $((now - start)) -gt $(($1 * 1000000000)) ] && break
        sleep 0.02
    done
    saver_ms=$(((now - start) / 1000000))
    [ -n "$saver" ] && pids+=($saver)
    return 0
}

# ended_in_time MILLISECONDS PID...: every process is gone, and it took less than a second.
ended_in_time() {
    local ms=$1 pid
    shift
    for pid in "$@"; do running "$pid" && return 1; done
    [ "$ms" -lt 1000 ]
}

# check_key_then_sigterm: with the watcher's saver up ($saver), a key (the test's `key`) ends the
# saver while the watcher goes on and starts it again after the wait (3 s); SIGTERM then ends
# both within a second.
check_key_then_sigterm() {
    key
    gone_within "$saver" 2
    check "a key ends the saver within a second (${gone_ms} ms)" ended_in_time "$gone_ms" "$saver"
    check "  and the watcher goes on" running "$watcher"
    wait_for_saver 6
    check "  it comes back ${saver_ms} ms after the key" \
        test "$saver_ms" -ge 2500 -a "$saver_ms" -le 4500
    kill "$watcher"
    gone_within "$watcher" 2
    local watcher_ms=$gone_ms
    gone_within "$saver" 1
    check "SIGTERM ends the watcher (${watcher_ms} ms) and the saver within a second" \
        ended_in_time "$watcher_ms" "$watcher" "$saver"
}
