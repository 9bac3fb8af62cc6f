#!/usr/bin/env bash
# The Debian package on this machine: installed with apt (which fetches what it depends on), its
# files where XScreenSaver and the desktop look for them, the installed hack under the real
# daemon with the installed description, in XScreenSaver's list for new and existing users, under
# MATE's screen saver, then removed without leaving a file behind.
#   package_test.sh out/orvane_VERSION_amd64.deb
# It installs and removes the package "orvane" system-wide: run it as root (or with sudo).
set -u
deb=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/../lib/window_checks.sh"
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

"$here/deb_check.sh" "$deb" "$(dpkg --print-architecture)"
check "the package passes its checks as a file" test $? = 0

echo "-- installing $(basename "$deb")"
$sudo apt-get install -y -qq "$deb" >"$work/install.log" 2>&1
check_with "$work/install.log" "apt-get install ./$(basename "$deb") succeeds" \
    bash -c "dpkg-query -W -f='\${Status}' orvane | grep -q 'install ok installed'"
dpkg -L orvane | sort >"$work/files"

while read -r path; do
    check "dpkg -L lists $path, and it is there" \
        bash -c "grep -qx '$path' '$work/files' && test -e '$path'"
done < <(grep -v '^#' "$here/files.txt")
check "the hack in XScreenSaver's folder is the program on the PATH" \
    test "$(readlink -f /usr/libexec/xscreensaver/orvane)" = "$(readlink -f /usr/bin/orvane)"
check "the desktop entry opens the settings dialog (Exec=orvane)" \
    grep -qx 'Exec=orvane' /usr/share/applications/orvane.desktop
zcat /usr/share/man/man6/orvane.6.gz | sed 's/\\-/-/g' >"$work/manual"
for option in -root -window-id -moons -sun -no-sun -fps --help /s /p DISPLAY XSCREENSAVER_WINDOW \
    "EXIT STATUS" FILES ENVIRONMENT; do
    check "orvane(6) tells of $option" grep -qF -- "$option" "$work/manual"
done
zcat /usr/share/man/man1/orvane-render.1.gz | sed 's/\\-/-/g' >"$work/manual"
for option in --size --moons --seed --scene --frames --threads --no-sun --dump-scene --out \
    "EXIT STATUS" FILES ENVIRONMENT; do
    check "orvane-render(1) tells of $option" grep -qF -- "$option" "$work/manual"
done
orvane --help >"$work/help.log" 2>&1
check_with "$work/help.log" "orvane --help runs from the PATH" grep -q -- -window-id "$work/help.log"
orvane-render --size 64x48 --seed 1 --out "$work/frame.png" >"$work/render.log" 2>&1
status=$?
check_with "$work/render.log" "orvane-render draws from the PATH ($status)" \
    test "$status" = 0 -a -s "$work/frame.png"

echo "-- the installed hack under XScreenSaver"
"$here/../xscreensaver/daemon_test.sh" orvane /usr/share/xscreensaver/config/orvane.xml
check "the daemon test passes against the installed hack and description" test $? = 0

echo "-- Orvane in XScreenSaver's list, for a new user and for one with a list of their own"
"$here/../xscreensaver/list_test.sh"
check "XScreenSaver lists the installed Orvane for both" test $? = 0

echo "-- Orvane under MATE's screen saver, chosen in the user's settings"
"$here/mate_test.sh"
check "MATE's saver lists and runs the installed Orvane" test $? = 0

echo "-- removing it"
$sudo apt-get remove -y -qq orvane >"$work/remove.log" 2>&1
# A package with maintainer scripts stays known to dpkg after a remove ("deinstall ok
# config-files") until it is purged.
check_with "$work/remove.log" "apt-get remove orvane succeeds" bash -c "! dpkg-query -W -f='\${Status}' orvane 2>/dev/null | grep -q 'install ok installed'"
left=()
while read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    # A folder that another package also owns stays, rightly.
    [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
done <"$work/files"
[ -e /etc/X11/Xresources/orvane ] && left+=(/etc/X11/Xresources/orvane)
check "nothing of it is left (${left[*]:-none})" test ${#left[@]} = 0
$sudo dpkg --purge orvane >"$work/purge.log" 2>&1
check_with "$work/purge.log" "dpkg --purge orvane then forgets it" bash -c "! dpkg-query -W orvane >/dev/null 2>&1"

exit $((failures > 0))
