#!/usr/bin/env bash
# Orvane.scr (64-bit) under Wine on a virtual X server, driven with xdotool.
#   wine_test.sh ORVANE_SCR PREVIEW_HOST_EXE
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
begin_wine_test

cp "$1" "$work/Orvane.scr"
cp "$2" "$work/PreviewHost.exe"
scr=$work/Orvane.scr
settings_bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }

echo "-- saver"
endings=("key a" "click 1" "moves")
check_saver_endings "/S (any case)" 0.01 30 "$wine" "$scr" /S

echo "-- mode selection"
for arguments in "/sx" "/c:1234" "/c" "x /s"; do
    program_log=$work/scr.log
    # shellcheck disable=SC2086
    "$wine" "$scr" $arguments >"$program_log" 2>&1 &
    pid=$!
    check "\"$arguments\" opens the settings dialog" keys_to '^Settings$' Escape
    wait_for_exit "$pid" 15
done
check "Esc saved nothing" test ! -e "$work/Orvane.ini"

echo "-- preview"
for ending in syscommand destroy; do
    "$wine" "$work/PreviewHost.exe" 320 240 "$ending" 7000 >"$work/host.id" 2>/dev/null &
    host=$!
    pids+=($host)
    for _ in $(seq 100); do [ -s "$work/host.id" ] && break; sleep 0.1; done
    hostid=$(head -n 1 "$work/host.id" | tr -d '\r\n')
    program_log=$work/scr.log
    "$wine" "$scr" /p "$hostid" >"$program_log" 2>&1 &
    preview=$!
    for _ in $(seq 100); do [ "$(wc -l <"$work/host.id")" -ge 2 ] && break; sleep 0.1; done
    child=$(sed -n 2p "$work/host.id" | tr -d '\r')
    check "/p fills its host's window as a child ($child)" \
        test "$child" = "child OrvanePreview 320x240 at 0,0 visible=1 in client 320x240"
    wait_for_exit "$preview" 15
    check "/p ends on the host's $ending (exit $exit_status)" test "$exit_status" = 0
    kill "$host" 2>/dev/null
done
echo "-- the preview while its host is hidden"
# Processor time (user + system, in clock ticks of 10 ms) that a process uses in 3 seconds.
ticks_in_3s() {
    local before after
    before=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    sleep 3
    after=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    echo $((after - before))
}
# Waits until the host has printed the line.
host_says() {
    for _ in $(seq 200); do grep -q "^$1" "$work/host.id" && return 0; sleep 0.1; done
    return 1
}
for ending in hide minimise; do
    "$wine" "$work/PreviewHost.exe" 640 480 "$ending" 9000 >"$work/host.id" 2>/dev/null &
    host=$!
    pids+=($host)
    for _ in $(seq 100); do [ -s "$work/host.id" ] && break; sleep 0.1; done
    hostid=$(head -n 1 "$work/host.id" | tr -d '\r\n')
    program_log=$work/scr.log
    "$wine" "$scr" /p "$hostid" >"$program_log" 2>&1 &
    preview=$!
    host_says child
    sleep 0.5
    seen=$(ticks_in_3s "$preview")
    check "/p draws while its host is shown: $seen ticks of processor time in 3 s" test "$seen" -ge 8
    host_says hidden
    sleep 1.5
    hidden=$(ticks_in_3s "$preview")
    state=hidden && [ "$ending" = minimise ] && state=minimised
    check "  host $state: $hidden ticks in 3 s" test "$hidden" -le 3
    host_says shown
    sleep 0.5
    again=$(ticks_in_3s "$preview")
    check "  shown again, it draws again: $again ticks in 3 s" test "$again" -ge 8
    kill "$host" "$preview" 2>/dev/null
    wait "$preview" 2>/dev/null
done

# A number that names no window: messages_test.sh reads what the box says.

echo "-- settings dialog"
program_log=$work/scr.log
"$wine" "$scr" >"$program_log" 2>&1 &
pid=$!
keys_to '^Settings$' Return
wait_for_exit "$pid" 15
check "Enter closes the dialog (exit $exit_status)" test "$exit_status" = 0
check "  and writes the 5-byte file beside the program" test "$(settings_bytes "$work/Orvane.ini")" = 6400000001

printf '\x07\x00\x00\x00\x00' >"$work/Orvane.ini"
chmod a-w "$work/Orvane.ini" # read-only, as Windows sees it
program_log=$work/scr.log
"$wine" "$scr" /c >"$program_log" 2>&1 &
pid=$!
keys_to '^Settings$' Return
wait_for_exit "$pid" 15
check "OK replaces a read-only settings file" test "$(settings_bytes "$work/Orvane.ini")" = 0700000000
check "  which stays read-only" test "$(stat -c %a "$work/Orvane.ini")" = 444

printf '\x2a\x00\x00\x00\x01' >"$work/elsewhere.ini"
"$wine" reg add 'HKCU\Control Panel\Desktop' /v Orvane.ini /t REG_SZ /d "Z:${work//\//\\}\\elsewhere.ini" /f >/dev/null 2>&1
program_log=$work/scr.log
"$wine" "$scr" >"$program_log" 2>&1 &
pid=$!
keys_to '^Settings$' Return
wait_for_exit "$pid" 15
check "the file that the registry names is the one read and written" \
    test "$(settings_bytes "$work/elsewhere.ini")" = 2a00000001
check "  and the one beside the program is left alone" test "$(settings_bytes "$work/Orvane.ini")" = 0700000000

# ---- Settings of an installed copy, as an ordinary user ------------------------------------
# Orvane.scr in a folder owned by another user (root), with a settings file there for everyone;
# an unprivileged user with a Wine prefix of their own presses OK in the dialog.
echo "-- settings of an installed copy, as an ordinary user"
installed_user=orvane-wine-user
if [ "$(id -u)" = 0 ] && { id "$installed_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin "$installed_user"; }; then
    chmod 711 "$work" # the user passes through to their home and the installed folder
    user_home=$work/user-home
    mkdir -p "$user_home" "$work/installed"
    chown "$installed_user:" "$user_home"
    cp "$scr" "$work/installed/Orvane.scr"
    printf '\x07\x00\x00\x00\x00' >"$work/installed/Orvane.ini"
    chmod 755 "$work/installed"
    chmod 644 "$work/installed/Orvane.ini"
    as_user() {
        setpriv --reuid="$installed_user" --regid="$installed_user" --clear-groups \
            env HOME="$user_home" USER="$installed_user" WINEPREFIX="$user_home/prefix" "$@"
    }
    as_user "$wine" wineboot --init >/dev/null 2>&1
    as_user wineserver -w
    user_dialog_ok() {
        program_log=$work/scr.log
        as_user "$wine" "$work/installed/Orvane.scr" /c >"$program_log" 2>&1 &
        local pid=$!
        keys_to '^Settings$' Return
        wait_for_exit "$pid" 15
    }
    user_dialog_ok
    check "  the dialog closes on OK (exit $exit_status)" test "$exit_status" = 0
    appdata=$(find "$user_home/prefix/drive_c/users/$installed_user" -path '*/Orvane/Orvane.ini' 2>/dev/null | head -n 1)
    check "  OK creates %APPDATA%\\Orvane\\Orvane.ini (${appdata#"$user_home/prefix/"})" \
        test -n "$appdata" -a "$(settings_bytes "$appdata")" = 0700000000
    check "  beside the roaming application data" \
        test "$(basename "$(dirname "$(dirname "$appdata")")")" = Roaming
    named=$(as_user "$wine" reg query 'HKCU\Control Panel\Desktop' /v Orvane.ini 2>/dev/null |
        tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
    check "  and the registry value that names it ($named)" \
        test "$(as_user "$wine" winepath -u "$named" 2>/dev/null)" -ef "$appdata"
    printf '\x2a\x00\x00\x00\x01' >"$appdata"
    user_dialog_ok
    check "  the next start reads the user's file" test "$(settings_bytes "$appdata")" = 2a00000001
    check "  the file beside the program is untouched" \
        test "$(settings_bytes "$work/installed/Orvane.ini")" = 0700000000 \
        -a "$(stat -c %U:%a "$work/installed/Orvane.ini")" = root:644 \
        -a "$(ls -A "$work/installed" | wc -l)" = 2
    as_user wineserver -k 2>/dev/null
else
    echo "skip: needs root to run Wine as an unprivileged user"
fi
# ---------------------------------------------------------------------------------------------

exit $((failures > 0))
