#!/usr/bin/env bash
# Orvane.scr /s under Wine at 100%, 150% and 200% scale (the prefix's LogPixels): the picture
# must have one picture pixel per screen pixel. With no moons the picture is black but for the
# sun marker, a cross of five pixels on the picture's middle row; stretched by the system, it would
# grow into blocks or blur, and a picture of fewer pixels than the screen would put its middle row
# above the screen's.
#   dpi_test.sh ORVANE_SCR
set -u
source "$(dirname "$0")/../lib/window_checks.sh"
begin_wine_test

cp "$1" "$work/Orvane.scr"
printf '\x00\x00\x00\x00\x01' >"$work/Orvane.ini" # no moons, the sun shown

set_scale() { # LogPixels: 96 is 100%
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k # the next program starts with the new scale
    wineserver -w
}
# The settings dialog's width in screen pixels: it grows with the scale, which shows that the
# prefix's setting is in force.
dialog_width() {
    "$wine" "$work/Orvane.scr" /c >"$work/dialog.log" 2>&1 &
    local pid=$! id width
    id=$(wait_for_window '^Settings$') || { kill "$pid"; return 1; }
    sleep 1
    width=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key Escape
    wait_for_exit "$pid" 15
    echo "$width"
}
# The yellow pixels of a screenshot: their count, then the box around them (WxH+X+Y).
sun_marker() {
    import -window root "$work/shot.png" 2>/dev/null
    convert "$work/shot.png" -fill black +opaque '#FFFF00' -fill white -opaque '#FFFF00' \
        -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null
}

for dpi in 96 144 192; do
    scale=$((dpi * 100 / 96))
    echo "-- $scale% (LogPixels $dpi)"
    set_scale "$dpi"
    width=$(dialog_width)
    [ "$dpi" = 96 ] && base_width=$width
    [ "$dpi" != 96 ] && check_with "$work/dialog.log" "the settings dialog is scaled (${base_width}px wide at 100%, $width now)" \
        test "$((width * 100))" -ge "$((base_width * (scale - 10)))"

    program_log=$work/scr.log
    "$wine" "$work/Orvane.scr" /s >"$program_log" 2>&1 &
    saver=$!
    for _ in $(seq 60); do # until the first frame shows
        read -r count box <<<"$(sun_marker 2>/dev/null)"
        [ "$count" != 0 ] && break
        sleep 0.5
    done
    xs=()
    for shot in 1 2 3; do
        read -r count box <<<"$(sun_marker)"
        # A cross of five pixels in a 3x3 box whose middle row is the screen's middle row (384).
        check "shot $shot: the sun marker is five pixels (got $count) in a 3x3 box on row 384 ($box)" \
            eval '[ "$count" = 5 ] && [[ "$box" =~ ^3x3\+([0-9]+)\+383$ ]]'
        xs+=("$(echo "$box" | cut -d+ -f2)")
        sleep 0.7
    done
    # The sun swings between 10 and width - 11: a picture narrower than the screen would keep it
    # in a smaller range. The shots are 0.7 s apart, long enough for the sun to move.
    check "  the sun moves (x = ${xs[*]})" test "${xs[0]}" != "${xs[2]}"
    xdotool key a
    wait_for_exit "$saver" 15
    check "  the saver ends on a key (exit $exit_status)" test "$exit_status" = 0
done

exit $((failures > 0))
