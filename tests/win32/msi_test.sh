#!/usr/bin/env bash
# The 64-bit installer package under Wine, in a prefix of its own, on a virtual X server:
# installs quietly into the 64-bit system folder, is listed as installed with its icon, the
# installed Orvane.scr draws and saves its settings, a newer version replaces it,
# SETASSAVER=1 makes it the user's screen saver, an upgrade without it leaves that choice alone,
# uninstalling removes every file and registry key that the package added, and a screen saver
# that the user chose after installing stays theirs through a repair, an upgrade and an
# uninstall.
#   msi_test.sh ORVANE-VERSION-x64.msi
set -u
export LC_ALL=C # one order for sort and comm
msi=$(realpath "$1")
pack=$(realpath "$(dirname "$0")/../../scripts/pack-msi.sh")
source "$(dirname "$0")/../lib/window_checks.sh"
begin_wine_test

drive=$WINEPREFIX/drive_c
system64=$drive/windows/system32 # what Windows calls System32 is, for 64-bit programs, 64-bit
# The state that an uninstall must bring back: every file, every registry key and value name.
files() { (cd "$drive" && find . -type f | sort); }
registry() { # key paths, and "key value" pairs, from Wine's registry files
    cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" |
        awk '/^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print key; next }
             /^"/ { split($0, p, "\"="); print key " " p[1] "\"" }' | sort
}
msi_version=$(basename "$msi" | sed -E 's/^Orvane-(.*)-x64\.msi$/\1/')
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
listed() { "$wine" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r'; }
desktop_value() { "$wine" reg query 'HKCU\Control Panel\Desktop' /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
wineserver -w
files >"$work/files.before"
registry >"$work/registry.before"

echo "-- msiexec /i $(basename "$msi") /qn"
"$wine" msiexec /i "$msi" /qn
check "msiexec ends with exit code 0 ($?)" test $? = 0
wineserver -w
check "Orvane.scr is in the 64-bit system folder" test -s "$system64/Orvane.scr"
check "  and only there" test ! -e "$drive/windows/syswow64/Orvane.scr"
listed >"$work/listed"
check "listed as installed: Orvane (64-bit), apart from the 32-bit package" grep -qE 'DisplayName +REG_SZ +Orvane \(64-bit\)$' "$work/listed"
check "  by the Orvane project" grep -qE 'Publisher +REG_SZ +Orvane project$' "$work/listed"
check "  version $msi_version" grep -qE "DisplayVersion +REG_SZ +$msi_version\$" "$work/listed"
check "  with an uninstall command" grep -qE 'UninstallString +REG_EXPAND_SZ +MsiExec.exe /X\{' "$work/listed"
icon=$("$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }')
installed_icon=$drive/$(echo "${icon#C:\\}" | tr '\\' '/')
check "  with its icon ($icon)" test -s "$installed_icon"
icon_file=$work/orvane.ico # for the newer packages, made after this one is gone
cp "$installed_icon" "$icon_file"
check "without SETASSAVER the screen saver is left alone" test -z "$(desktop_value SCRNSAVE.EXE)"

echo "-- the installed Orvane.scr"
program_log=$work/scr.log
"$wine" 'C:\windows\system32\Orvane.scr' /s >"$program_log" 2>&1 &
saver=$!
share=$(wait_for_lit 0.01 30)
check "/s shows lit moons (lit share $share)" more_than "$share" 0.01
sleep 0.5
xdotool key a
wait_for_exit "$saver" 15
check "  and ends on a key (exit $exit_status)" test "$exit_status" = 0

program_log=$work/scr.log
"$wine" 'C:\windows\system32\Orvane.scr' /c >"$program_log" 2>&1 &
dialog=$!
id=$(wait_for_window '^Settings$')
sleep 1
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
xdotool key Return
wait_for_exit "$dialog" 15
check "/c then OK closes the dialog (exit $exit_status)" test "$exit_status" = 0
# Wine's user may write the system folder, as an administrator may: the file must still go to
# the user's own folder, never beside the installed copy, where it would be every user's.
saved=$(find "$system64" "$drive/users" -name Orvane.ini 2>/dev/null | head -n 1)
check "  and saves the settings (${saved#"$drive"/})" \
    test "$(od -An -tx1 "$saved" 2>/dev/null | tr -d ' \n')" = 6400000001
check "  in the user's own folder, not in the system folder" \
    test ! -e "$system64/Orvane.ini" -a "${saved#"$drive/users/"}" != "$saved"

program_log= # msiexec writes to the terminal
echo "-- a newer version, with SETASSAVER=1"
# The same package with the last number of the version one higher: a new product code, the same
# upgrade code.
newer_version=$(echo "$msi_version" | awk -F. -v OFS=. '{ $NF = $NF + 1; print }')
# build_package VERSION DIR: the same package at another version, in DIR/Orvane.msi.
build_package() {
    mkdir -p "$2"
    cp "$system64/Orvane.scr" "$2/Orvane.scr"
    cp "$icon_file" "$2/orvane.ico"
    (cd "$2" && "$pack" x64 "$1" "$(tr a-z A-Z </proc/sys/kernel/random/uuid)" Orvane.scr \
        orvane.ico Orvane.msi)
}
build_package "$newer_version" "$work/newer"
"$wine" msiexec /i "$work/newer/Orvane.msi" /qn SETASSAVER=1
check "msiexec ends with exit code 0 ($?)" test $? = 0
wineserver -w
listed >"$work/listed"
check "one Orvane is listed ($(grep -cE 'DisplayName +REG_SZ +Orvane \(64-bit\)$' "$work/listed"))" \
    test "$(grep -cE 'DisplayName +REG_SZ +Orvane \(64-bit\)$' "$work/listed")" = 1
check "  version $newer_version" grep -qE "DisplayVersion +REG_SZ +$newer_version\$" "$work/listed"
check "Orvane.scr is still in the 64-bit system folder" test -s "$system64/Orvane.scr"
check "SETASSAVER=1 makes it the user's screen saver ($(desktop_value SCRNSAVE.EXE))" \
    test "$(desktop_value SCRNSAVE.EXE | tr 'A-Z' 'a-z')" = 'c:\windows\system32\orvane.scr'

orvane_saver=$(desktop_value SCRNSAVE.EXE)

echo "-- a newer version again, without SETASSAVER"
# An upgrade without SETASSAVER=1 leaves the user's choice as it is, Orvane included.
newest_version=$(echo "$newer_version" | awk -F. -v OFS=. '{ $NF = $NF + 1; print }')
build_package "$newest_version" "$work/newest"
"$wine" msiexec /i "$work/newest/Orvane.msi" /qn
check "msiexec ends with exit code 0 ($?)" test $? = 0
wineserver -w
listed >"$work/listed"
check "  version $newest_version" grep -qE "DisplayVersion +REG_SZ +$newest_version\$" "$work/listed"
check "Orvane is still the user's screen saver ($(desktop_value SCRNSAVE.EXE))" \
    test "$(desktop_value SCRNSAVE.EXE)" = "$orvane_saver"

echo "-- msiexec /x /qn"
# uninstall: removes the product that $work/listed lists.
uninstall() {
    local code
    code=$(grep -oE 'MsiExec.exe /X\{[0-9A-F-]+\}' "$work/listed" | head -n 1 | sed 's/.*\/X//')
    "$wine" msiexec /x "$code" /qn
    check "msiexec /x ends with exit code 0 ($?)" test $? = 0
    wineserver -w
}
uninstall
# The settings file, and the value that names it, are the program's, written by the user's OK,
# not the package's.
[ -n "$saved" ] && rm -f "$saved"
"$wine" reg delete 'HKCU\Control Panel\Desktop' /v Orvane.ini /f >/dev/null 2>&1
wineserver -w
files >"$work/files.after"
registry >"$work/registry.after"
check "every file that the package added is gone" diff "$work/files.before" "$work/files.after"
# Windows Installer keeps its own empty folders of products, features and components once it
# has installed anything, and its record that the component which writes the choice of screen
# saver is permanent (a component of the system's, all zeros, rather than of the product's, so
# that uninstalling leaves a later choice alone); nothing else may stay.
installer='^\[Software\\\\(Classes|Microsoft\\\\Windows\\\\CurrentVersion)\\\\Installer\\\\'
comm -13 "$work/registry.before" "$work/registry.after" |
    grep -vE "$installer"'(.*\\\\)?(Features|Products|Components|UpgradeCodes)\]$' |
    grep -vE "$installer"'UserData\\\\S-1-5-18\\\\Components\\\\[0-9A-F]{32}\]( "0{32}")?$' \
        >"$work/registry.added"
check "every registry key and value that it added is gone" test ! -s "$work/registry.added"
cat "$work/registry.added"
check "  the user's screen saver too" test -z "$(desktop_value SCRNSAVE.EXE)"
check "  and no settings file is left in the system folder" test ! -e "$system64/Orvane.ini"

echo "-- SETASSAVER=1, then another screen saver chosen, a repair, an upgrade and msiexec /x"
# The user's later choice is theirs: uninstalling takes away only a choice that still names
# Orvane.
"$wine" msiexec /i "$work/newest/Orvane.msi" /qn SETASSAVER=1
check "msiexec ends with exit code 0 ($?)" test $? = 0
wineserver -w
other_saver='C:\windows\system32\Other.scr'
"$wine" reg add 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE /d "$other_saver" /f >/dev/null
wineserver -w
# What Programs and Features' Repair does, to the package that made Orvane the screen saver.
"$wine" msiexec /i "$work/newest/Orvane.msi" /qn REINSTALL=ALL REINSTALLMODE=omus
check "a repair ends with exit code 0 ($?)" test $? = 0
wineserver -w
check "  and leaves the other screen saver the user's ($(desktop_value SCRNSAVE.EXE))" \
    test "$(desktop_value SCRNSAVE.EXE)" = "$other_saver"
check "  and Orvane.scr in place" test -s "$system64/Orvane.scr"
last_version=$(echo "$newest_version" | awk -F. -v OFS=. '{ $NF = $NF + 1; print }')
build_package "$last_version" "$work/last"
"$wine" msiexec /i "$work/last/Orvane.msi" /qn
check "an upgrade ends with exit code 0 ($?)" test $? = 0
wineserver -w
check "  and leaves the other screen saver the user's ($(desktop_value SCRNSAVE.EXE))" \
    test "$(desktop_value SCRNSAVE.EXE)" = "$other_saver"
listed >"$work/listed"
uninstall
check "Orvane.scr is gone" test ! -e "$system64/Orvane.scr"
check "the other screen saver is still the user's ($(desktop_value SCRNSAVE.EXE))" \
    test "$(desktop_value SCRNSAVE.EXE)" = "$other_saver"

exit $((failures > 0))
