# Shared by the tests on Wayland compositors. Source it after ../lib/window_checks.sh; then
# call begin_wayland_test. Compositors and programs run as an ordinary user (nobody, when the
# tests run as root), with a runtime folder of mode 0700 and a home of the test's own; what a
# program writes on stderr goes into $work/logs/, all of which is shown when a check failed.

begin_wayland_test() {
    work=$(mktemp -d)
    chmod 755 "$work"
    pids=()
    trap end_wayland_test EXIT
    home=$work/home
    runtime=$work/runtime
    mkdir -p "$home" "$runtime" "$work/logs" "$work/bin"
    as_user=()
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$home" "$runtime"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    chmod 700 "$runtime"
    user_uid=$([ "$(id -u)" = 0 ] && echo 65534 || id -u)
    # Named before a sway starts: sway takes an empty SWAYSOCK for a name, and binds its IPC
    # socket to the abstract address of all zeros, which a second sway on the machine then fails
    # to bind.
    swaysock=$runtime/sway-ipc.sock
}

end_wayland_test() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    if [ "$failures" -gt 0 ]; then
        for log in "$work"/logs/*; do
            [ -s "$log" ] || continue
            echo "---- $(basename "$log") (last 40 lines)"
            tail -n 40 "$log"
        done
    fi
    rm -rf "$work"
}

# install_program PATH: a copy that the user may run, in $work/bin; prints its path.
install_program() {
    cp "$1" "$work/bin/"
    chmod 755 "$work/bin/$(basename "$1")"
    echo "$work/bin/$(basename "$1")"
}

# as_user COMMAND...: runs it as the test's user, in a clean environment with the compositor's
# socket ($wayland_display) and no X display. Started in the background, it becomes the command
# itself, so that $! is the command's process.
as_user() {
    exec_as_user "$@" &
    wait $!
}
exec_as_user() {
    exec "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
        XDG_CONFIG_HOME="$home/.config" WAYLAND_DISPLAY="${wayland_display:-}" \
        SWAYSOCK="${swaysock:-}" "$@"
}

# start_as_user COMMAND...: as_user in the background; its process number is in $!.
start_as_user() {
    exec_as_user "$@" &
}

# program_pid PATH: the process number of a running program started from PATH, once there is one.
program_pid() {
    for _ in $(seq 100); do
        local exe
        for exe in /proc/[0-9]*/exe; do
            if [ "$(readlink "$exe" 2>/dev/null)" = "$1" ]; then
                local pid=${exe#/proc/}
                pid=${pid%/exe}
                running "$pid" && { echo "$pid"; return 0; }
            fi
        done
        sleep 0.1
    done
    return 1
}

# start_headless_sway CONFIG: sway on its headless backend with the given configuration, as the
# test's user; its process is $sway, its socket $wayland_display. Fails when the socket does
# not come.
start_headless_sway() {
    chmod 644 "$1"
    start_as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$1" >"$work/logs/sway.log" 2>&1
    sway=$!
    pids+=($sway)
    wayland_display=wayland-1
    wait_for_socket $wayland_display
}

# wait_for_socket NAME: waits until the compositor's socket exists.
wait_for_socket() {
    for _ in $(seq 100); do [ -S "$runtime/$1" ] && return 0; sleep 0.1; done
    return 1
}

# gone_within PID SECONDS: waits for the process to end; leaves the milliseconds in $gone_ms.
gone_within() {
    local start
    start=$(date +%s%N)
    for _ in $(seq $(($2 * 100))); do running "$1" || break; sleep 0.01; done
    gone_ms=$((($(date +%s%N) - start) / 1000000))
    ! running "$1"
}

# Share of the pixels of a picture that are not black.
lit_share_of() {
    convert "$1" -colorspace gray -threshold 2% -format '%[fx:mean]' info:
}

# measure_3s PID: $ticks, its processor time in 3 s (clock ticks of 10 ms), and $wakeups, how
# often its main thread went to sleep of its own accord.
measure_3s() {
    local ticks0 wakeups0
    ticks0=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    wakeups0=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status")
    sleep 3
    ticks=$(($(awk '{ print $14 + $15 }' "/proc/$1/stat") - ticks0))
    wakeups=$(($(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status") - wakeups0))
}
