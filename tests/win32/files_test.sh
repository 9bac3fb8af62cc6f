#!/usr/bin/env bash
# What a Windows user sees of Orvane.scr as a file, without running it:
#  - it loads on every Windows that the README names, from Windows 7 on: it imports nothing that
#    a later Windows added (the scale of each monitor, GetDpiForWindow and its family from
#    Windows 10 1607, is looked up when the program runs instead);
#  - its Details carry the project's version, and so does its manifest;
#  - its icon has an image for each size that Windows shows, the largest stored as a PNG;
#  - it is stripped.
#   files_test.sh OBJDUMP VERSION ORVANE_ICO ORVANE_SCR...
set -u
objdump=$1 version=$2 icon=$3
shift 3
failures=0
check() {
    local what=$1; shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# The version in four numbers, as the manifest writes it.
dotted=$(awk -F. '{ printf "%d.%d.%d.%d", $1, $2, $3, $4 }' <<<"$version")

sizes=$(identify -format '%wx%h ' "$icon" 2>&1)
check "the icon holds 16, 32, 48 and 256 pixel images ($sizes)" test "$sizes" = "16x16 32x32 48x48 256x256 "
# How each image of the icon is stored: its first bytes, at the offset that its entry in the
# directory gives (the entries from byte 6, 16 bytes each, the offset in the last 4). A bitmap
# starts with its header's size, 40; a PNG with its signature.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
storage=
for entry in 0 1 2 3; do
    offset=$(u32 "$icon" $((6 + 16 * entry + 12)))
    case $(od -An -tx1 -j "$offset" -N 4 "$icon" | tr -d ' ') in
        28000000) storage+="bitmap " ;;
        89504e47) storage+="png " ;;
        *) storage+="unknown " ;;
    esac
done
check "  the small ones bitmaps, the 256-pixel one a PNG ($storage)" test "$storage" = "bitmap bitmap bitmap png "

for scr in "$@"; do
    echo "-- $scr"
    imports=$("$objdump" -p "$scr") || { echo "FAIL $objdump could not read $scr"; exit 1; }
    later=$(awk '/DLL Name:/ { dll = $3 } /^\t[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ { print dll ": " $3 }' \
        <<<"$imports" | grep -E 'Dpi' || true)
    check "imports nothing of Windows 10's per-monitor scale${later:+: }$(echo $later)" test -z "$later"
    # The version strings are UTF-16: each name is followed by its value.
    details=$(strings -el "$scr")
    for name in FileVersion ProductVersion; do
        value=$(grep -A1 -x "$name" <<<"$details" | sed -n 2p)
        check "  $name $value" test "$value" = "$version"
    done
    check "  the manifest's version is $dotted" \
        grep -q "name=\"Orvane.ScreenSaver\" version=\"$dotted\"" <(strings "$scr")
    check "  stripped of its symbols" test -z "$("$objdump" -h "$scr" | grep -E '\.debug_|\.stab')" \
        -a "$("$objdump" -t "$scr" | grep -c '^\[')" = 0
done
exit $((failures > 0))
