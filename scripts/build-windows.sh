#!/usr/bin/env bash
# Cross-builds Orvane.scr for Windows with mingw-w64, installing the compilers if missing.
#   scripts/build-windows.sh [64] [32]      (both when none is named)
# The files land in out/windows/64-bit/Orvane.scr and out/windows/32-bit/Orvane.scr, and their
# installer packages in out/windows/Orvane-VERSION-x64.msi and Orvane-VERSION-x86.msi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core windows
[ $# -gt 0 ] || set -- 64 32
for bits in "$@"; do
    case $bits in
        64) toolchain=cmake/mingw-w64-x86_64.cmake ;;
        32) toolchain=cmake/mingw-w64-i686.cmake ;;
        *) echo "build-windows: 64 or 32, not '$bits'" >&2; exit 2 ;;
    esac
    cmake -S . -B "build-win$bits" -DCMAKE_TOOLCHAIN_FILE=$toolchain -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "build-win$bits" -j"${JOBS:-$(nproc)}"
    mkdir -p "out/windows/$bits-bit"
    cp "build-win$bits/app/win32/Orvane.scr" "out/windows/$bits-bit/Orvane.scr"
    echo "out/windows/$bits-bit/Orvane.scr"
    msi=$(cd "build-win$bits/app/win32" && ls -t Orvane-*.msi 2>/dev/null | head -n 1)
    [ -n "$msi" ] ||
        { echo "build-windows: no installer package was built (are wixl and msitools installed?)" >&2; exit 1; }
    cp "build-win$bits/app/win32/$msi" out/windows/
    echo "out/windows/$msi"
done
