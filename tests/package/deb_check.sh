#!/usr/bin/env bash
# A Debian package as a file, whatever machine it is for: lintian finds no error or warning, it
# is marked for ARCH and its programs are that processor's, its dependencies come from the
# programs (dpkg-shlibdeps), and it holds the files of files.txt.
#   deb_check.sh out/orvane_VERSION_ARCH.deb ARCH
set -u
deb=$(realpath "$1")
arch=$2
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/../lib/window_checks.sh"

echo "-- lintian, as a distribution checks a package"
lintian --no-cfg --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
status=$?
check "lintian reports no error or warning ($status)" test "$status" = 0
[ "$status" = 0 ] || grep -v 'root privileges' "$work/lintian.log"

echo "-- $(basename "$deb") as dpkg-deb reads it"
check "it is for $arch ($(dpkg-deb -f "$deb" Architecture))" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
depends=$(dpkg-deb -f "$deb" Depends)
check "its dependencies are computed from the programs ($depends)" \
    grep -q "libqt6widgets6 (>=" <<<"$depends"
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' >"$work/files"
while read -r path; do
    check "it holds $path" grep -qx "$path" "$work/files"
done < <(grep -v '^#' "$here/files.txt")
dpkg-deb -x "$deb" "$work/root"
machine=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null | sed 's/x86_64/x86-64/; s/aarch64/ARM aarch64/')
for program in orvane orvane-render; do
    description=$(file -b "$work/root/usr/bin/$program")
    check "$program is a stripped $machine program ($description)" \
        bash -c "grep -q 'ELF 64-bit LSB pie executable, $machine' <<<'$description' && grep -q ', stripped' <<<'$description'"
done
exit $((failures > 0))
