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
saver_of() { pgrep -P "$1" | head -n 1; }

# wait_for_saver SECONDS: waits for the watcher's saver; it is $saver (or ""), and $saver_ms
# how long it took from the call.
wait_for_saver() {
    local start
    start=$(date +%s%N)
    saver=""
    for _ in $(seq $(($1 * 50))); do
        saver=$(saver_of "$watcher")
        [ -n "$saver" ] && break
        sleep 0.02
    done
    saver_ms=$((($(date +%s%N) - start) / 1000000))
    [ -n "$saver" ] && pids+=($saver)
    return 0
}
