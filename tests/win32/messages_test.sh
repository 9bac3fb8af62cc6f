#!/usr/bin/env bash
# What Orvane.scr (64-bit) says under Wine, read from its message box, and what it does with
# settings that it cannot read as they are:
#  - "/p" with no number, or one that names no window: the box says which, and stays until a
#    key closes it; the program then ends;
#  - a settings location written to be expanded (%APPDATA%\...) is expanded;
#  - a settings file that another program holds open without sharing: the saver draws the
#    defaults without a box, the dialog says what it could not read and shows the defaults;
#  - a count of 0 in the file is shown, drawn and saved as 1.
#   messages_test.sh ORVANE_SCR DIALOG_PROBE_EXE HOLD_FILE_EXE
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
begin_wine_test

cp "$1" "$work/Orvane.scr"
cp "$2" "$work/DialogProbe.exe"
cp "$3" "$work/HoldFile.exe"
scr=$work/Orvane.scr
program_log=$work/scr.log

# The text of Orvane's message box, waiting up to $1 seconds for one ("no message" if none).
message() { "$wine" "$work/DialogProbe.exe" message "$1" 2>/dev/null | tr -d '\r'; }
# What the settings dialog shows as its count.
shown_count() {
    local probe
    probe=$("$wine" "$work/DialogProbe.exe" 2>/dev/null | tr -d '\r')
    probe=${probe##* count }
    echo "${probe% mark*}"
}
# Starts the settings dialog, whose process is then $dialog.
start_dialog() {
    "$wine" "$scr" /c >"$program_log" 2>&1 &
    dialog=$!
    pids+=($dialog)
}
settings_bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }

echo "-- \"/p\" without a window to draw in"
missing='A window number is missing: the preview needs the number of the window to show it in.'
# Wine takes a number without a generation in its high word (77, say) as any window that holds
# that slot of its handle table, so a small number may name a real window on one run and none
# on the next. Numbers past the table's last handle never name one.
for number in "" 0 0x7fffffff 999999; do
    if [ -n "$number" ]; then
        expected="There is no window with the number $((number)) to show the preview in."
    else
        expected=$missing
    fi
    "$wine" "$scr" /p $number >"$program_log" 2>&1 &
    preview=$!
    pids+=($preview)
    said=$(message 15)
    check "\"/p $number\" says: ${said#message }" test "$said" = "message $expected"
    sleep 3
    check "  the box stays until a key closes it" test "$(message 1)" = "message $expected"
    keys_to '^Orvane$' Return
    wait_for_exit "$preview" 15
    check "  and then the program ends (exit $exit_status)" test "$exit_status" = 0
    kill "$preview" 2>/dev/null
done

echo "-- a settings location to be expanded"
appdata=$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
mine=$("$wine" winepath -u "$appdata\\MyOrvane" 2>/dev/null | tr -d '\r')
mkdir -p "$mine"
printf '\x2a\x00\x00\x00\x01' >"$mine/Orvane.ini"
"$wine" reg add 'HKCU\Control Panel\Desktop' /v Orvane.ini /t REG_EXPAND_SZ \
    /d '%APPDATA%\MyOrvane\Orvane.ini' /f >/dev/null 2>&1
start_dialog
wait_for_window '^Settings$' >/dev/null
count=$(shown_count)
check "%APPDATA%\\MyOrvane\\Orvane.ini is read (count $count)" test "$count" = 42
keys_to '^Settings$' Right Return
wait_for_exit "$dialog" 15
check "  and OK saves there (exit $exit_status, $(settings_bytes "$mine/Orvane.ini"))" \
    test "$exit_status" = 0 -a "$(settings_bytes "$mine/Orvane.ini")" = 2b00000001
check "  and nowhere else" test ! -e "$work/Orvane.ini"
kill "$dialog" 2>/dev/null
"$wine" reg delete 'HKCU\Control Panel\Desktop' /v Orvane.ini /f >/dev/null 2>&1

echo "-- a settings file held open by another program"
printf '\x07\x00\x00\x00\x00' >"$work/Orvane.ini"
"$wine" "$work/HoldFile.exe" 'Z:'"${work//\//\\}"'\Orvane.ini' 120 >"$work/hold.log" 2>&1 &
holder=$!
pids+=($holder)
for _ in $(seq 100); do grep -q held "$work/hold.log" && break; sleep 0.1; done
"$wine" "$scr" /s >"$program_log" 2>&1 &
saver=$!
pids+=($saver)
share=$(wait_for_lit 0.01 30)
said=$(message 2)
check "the saver draws (lit share $share) without a box (${said})" \
    test "$said" = "no message" -a "$(awk -v s="$share" 'BEGIN { print (s > 0.01) }')" = 1
sleep 0.5
xdotool key a
wait_for_exit "$saver" 15
check "  and ends on a key (exit $exit_status)" test "$exit_status" = 0
kill "$saver" 2>/dev/null

start_dialog
said=$(message 15)
check "the dialog says what it could not read (${said#message })" \
    grep -qE '^message Cannot open ".*\\Orvane\.ini": .* / The dialog shows the default settings; OK saves what it shows\.$' <<<"$said"
keys_to '^Orvane$' Return
wait_for_window '^Settings$' >/dev/null
count=$(shown_count)
check "  then shows the defaults (count $count)" test "$count" = 100
keys_to '^Settings$' Escape
wait_for_exit "$dialog" 15
check "  Esc closes it (exit $exit_status) and the file is untouched" \
    test "$exit_status" = 0 -a "$(settings_bytes "$work/Orvane.ini")" = 0700000000
kill "$dialog" "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

echo "-- a count of 0 in the file"
printf '\x00\x00\x00\x00\x01' >"$work/Orvane.ini"
start_dialog
wait_for_window '^Settings$' >/dev/null
count=$(shown_count)
check "the dialog shows 1 (count $count)" test "$count" = 1
keys_to '^Settings$' Return
wait_for_exit "$dialog" 15
check "  and OK saves the 1 that it shows and draws ($(settings_bytes "$work/Orvane.ini"))" \
    test "$(settings_bytes "$work/Orvane.ini")" = 0100000001
kill "$dialog" 2>/dev/null

exit $((failures > 0))
