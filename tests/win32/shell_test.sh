#!/usr/bin/env bash
# Orvane.scr (64-bit) under Wine as the system and the tools that start screen savers use it:
# every spelling of the modes, a settings dialog owned by the window that asks for it, one saver
# at a time, a saver that ends when another program takes the foreground, and a preview that
# fills its host's client area, follows it, and ends with it.
#   shell_test.sh ORVANE_SCR PREVIEW_HOST_EXE DIALOG_PROBE_EXE
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
begin_wine_test

cp "$1" "$work/Orvane.scr"
cp "$2" "$work/PreviewHost.exe"
cp "$3" "$work/DialogProbe.exe"
scr=$work/Orvane.scr

# Starts the host window (PreviewHost WIDTH HEIGHT ACTION AFTER_MS); its number in $hostid,
# its process in $host, what it says in $work/host.id.
start_host() {
    "$wine" "$work/PreviewHost.exe" "$@" >"$work/host.id" 2>"$work/host.log" &
    host=$!
    pids+=($host)
    for _ in $(seq 100); do [ -s "$work/host.id" ] && break; sleep 0.1; done
    hostid=$(head -n 1 "$work/host.id" | tr -d '\r\n')
}
# Line N of what the host says, once it is there.
host_line() {
    for _ in $(seq 200); do
        [ "$(wc -l <"$work/host.id")" -ge "$1" ] && { sed -n "$1p" "$work/host.id" | tr -d '\r'; return; }
        sleep 0.1
    done
}
# Waits until no window of that name is shown.
no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
start_saver() {
    "$wine" "$scr" "$@" >"$work/saver.log" 2>&1 &
    saver=$!
    pids+=($saver)
}

echo "-- the saver's spellings"
for form in "-s" "/S:123"; do
    start_saver "$form"
    share=$(wait_for_lit 0.01 30)
    check_with "$work/saver.log" "\"$form\" runs the saver (lit share $share)" more_than "$share" 0.01
    sleep 0.5
    xdotool key a
    wait_for_exit "$saver" 15
    check_with "$work/saver.log" "  and ends on a key (exit $exit_status)" test "$exit_status" = 0
    kill "$saver" 2>/dev/null # what did not end must not stand in front of the next checks
done

echo "-- the preview's spellings"
for form in "/p:" "-P "; do
    start_host 320 240 syscommand 7000
    # shellcheck disable=SC2086
    "$wine" "$scr" $form$hostid >"$work/preview.log" 2>&1 &
    preview=$!
    child=$(host_line 2)
    check_with "$work/preview.log" "\"$form$hostid\" shows the preview in its host ($child)" \
        test "$child" = "child OrvanePreview 320x240 at 0,0 visible=1 in client 320x240"
    wait_for_exit "$preview" 15
    kill "$preview" "$host" 2>/dev/null
done

echo "-- \"/p\" with no window to draw in"
for argument in "" "pane"; do
    # shellcheck disable=SC2086
    "$wine" "$scr" /p $argument >"$work/preview.log" 2>&1 &
    preview=$!
    id=$(wait_for_window '^Orvane$')
    sleep 1
    xdotool windowfocus --sync "$id" key Return 2>/dev/null
    wait_for_exit "$preview" 10
    check_with "$work/preview.log" "\"/p $argument\" ends after its message (exit $exit_status)" \
        test "$exit_status" = 0
    kill "$preview" 2>/dev/null
done

echo "-- a settings dialog owned by the window that asks for it"
start_host 320 240
host_window=$(wait_for_window '^Preview host$')
"$wine" "$scr" "/c:$hostid" >"$work/dialog.log" 2>&1 &
dialog=$!
dialog_window=$(wait_for_window '^Settings$')
sleep 1
# The X window that the dialog belongs to, which Wine sets from its owner; "none" for none.
owner=$(xprop -id "$dialog_window" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
owner=$((${owner:-0}))
check_with "$work/dialog.log" "\"/c:$hostid\" opens the settings owned by that window (X window $owner, the host's $host_window)" \
    test "$owner" = "$host_window"
# Its icon, as Wine hands it to X: the first image's middle pixel is the moon's lit pale yellow,
# opaque (0xAARRGGBB: red above green above blue, and blue not dark), not the system's default.
middle=$(xprop -id "$dialog_window" -notype 32c _NET_WM_ICON 2>/dev/null |
    tr -d ',' | awk '{ w = $3; h = $4; i = 5 + int(h / 2) * w + int(w / 2); print $i }')
middle=$((${middle:-0}))
check_with "$work/dialog.log" "  with the moon as its icon (middle pixel $(printf '%08x' "$middle"))" \
    test $((middle >> 24 & 255)) = 255 -a $((middle >> 16 & 255)) -gt $((middle >> 8 & 255)) \
    -a $((middle >> 8 & 255)) -gt $((middle & 255)) -a $((middle & 255)) -ge 40
xdotool windowfocus --sync "$dialog_window" key Escape 2>/dev/null
wait_for_exit "$dialog" 15
kill "$dialog" "$host" 2>/dev/null

echo "-- a mouse's noise"
start_saver /s
share=$(wait_for_lit 0.01 30)
# Fifteen moves of a pixel or two around one place: more than the eleven moves that are let be.
for i in $(seq 15); do xdotool mousemove $((500 + i % 2)) $((400 + i % 3)); sleep 0.2; done
sleep 1
check_with "$work/saver.log" "fifteen moves of a pixel or two leave the saver running" kill -0 "$saver"
xdotool key a
wait_for_exit "$saver" 15
kill "$saver" 2>/dev/null

echo "-- the settings dialog by keyboard"
settings_bytes() { od -An -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
# Default settings (100 moons, the sun shown); KEYS then Enter in a new dialog.
dialog_keys() {
    rm -f "$work/Orvane.ini"
    "$wine" "$scr" /c >"$work/dialog.log" 2>&1 &
    local pid=$! id
    id=$(wait_for_window '^Settings$')
    sleep 1
    xdotool windowfocus --sync "$id" 2>/dev/null
    xdotool key "$@" Return
    wait_for_exit "$pid" 15
    kill "$pid" 2>/dev/null
}
# What the dialog manager sees (controls by number: track bar 105, sun 104, OK 1, Cancel 2): the
# focus on the track bar, Tab in the order on screen, the label as designed, the count beside it,
# and the focus drawn from the start.
probe_dialog() { "$wine" "$work/DialogProbe.exe" 2>>"$work/dialog.log" | tr -d '\r'; }
rm -f "$work/Orvane.ini"
"$wine" "$scr" /c >"$work/dialog.log" 2>&1 &
dialog=$!
dialog_window=$(wait_for_window '^Settings$')
probe=$(probe_dialog)
check_with "$work/dialog.log" "the focus starts on the track bar, Tab follows the screen ($probe)" \
    test "${probe%% label *}" = "focus 105 tab 105 104 1 2 105 back 105 2 1 104 105"
check_with "$work/dialog.log" "  the label reads as designed, the count stands beside it" \
    test "${probe#* label }" = "&Number of moons: count 100 mark shown"
xdotool windowfocus --sync "$dialog_window" 2>/dev/null
xdotool key Right
probe=$(probe_dialog)
count=${probe##* count }
check_with "$work/dialog.log" "  and follows the track bar (${count% mark*})" test "${count% mark*}" = 101
xdotool key Escape
wait_for_exit "$dialog" 15
kill "$dialog" 2>/dev/null
dialog_keys Right Tab space
check_with "$work/dialog.log" "the first key moves the count, Tab goes on to the sun ($(settings_bytes "$work/Orvane.ini"))" \
    test "$(settings_bytes "$work/Orvane.ini")" = 6500000000
dialog_keys alt+s
check_with "$work/dialog.log" "Alt+S ticks the sun off ($(settings_bytes "$work/Orvane.ini"))" \
    test "$(settings_bytes "$work/Orvane.ini")" = 6400000000
dialog_keys Tab Tab alt+n Left
check_with "$work/dialog.log" "Alt+N goes back to the count ($(settings_bytes "$work/Orvane.ini"))" \
    test "$(settings_bytes "$work/Orvane.ini")" = 6300000001
dialog_keys Right Escape
check_with "$work/dialog.log" "Esc saves nothing" test ! -e "$work/Orvane.ini"
rm -f "$work/Orvane.ini"

echo "-- one saver at a time"
start_saver /s
first=$saver
share=$(wait_for_lit 0.01 30)
"$wine" "$scr" /s >"$work/second.log" 2>&1 &
second=$!
pids+=($second)
wait_for_exit "$second" 15
check_with "$work/second.log" "a second \"/s\" ends at once (exit $exit_status)" test "$exit_status" = 0
sleep 0.5
xdotool key a
wait_for_exit "$first" 15
check_with "$work/saver.log" "  and one key ends the first (exit $exit_status)" test "$exit_status" = 0
sleep 1
check_with "$work/saver.log" "  leaving no saver window" no_window '^Orvane$'
kill "$first" "$second" 2>/dev/null

echo "-- another program takes the foreground"
start_saver /s
share=$(wait_for_lit 0.01 30)
start_host 320 240 foreground 1500
host_line 2 >/dev/null
wait_for_exit "$saver" 10
check_with "$work/saver.log" "the saver ends when it loses the foreground (exit $exit_status)" \
    test "$exit_status" = 0
kill "$saver" "$host" 2>/dev/null

echo "-- the preview fills its host's client area and follows it"
start_host 320 240 resize 5000
"$wine" "$scr" /p "$hostid" >"$work/preview.log" 2>&1 &
preview=$!
for line in 2 3 4 5; do
    said=$(host_line "$line")
    size=$(sed -nE 's/^child OrvanePreview ([0-9]+x[0-9]+) at 0,0 visible=[01] in client ([0-9]+x[0-9]+)$/\1 \2/p' <<<"$said")
    check_with "$work/preview.log" "the preview fills its host's client area ($said)" \
        test -n "$size" -a "${size% *}" = "${size#* }"
done
kill "$preview" "$host" 2>/dev/null

echo "-- a preview whose host's process is killed"
start_host 320 240
"$wine" "$scr" /p "$hostid" >"$work/preview.log" 2>&1 &
preview=$!
host_line 2 >/dev/null
kill -KILL "$host"
wait_for_exit "$preview" 10
check_with "$work/preview.log" "the preview ends with its host (exit $exit_status)" test "$exit_status" = 0
kill "$preview" 2>/dev/null

exit $((failures > 0))
