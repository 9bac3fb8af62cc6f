#!/usr/bin/env bash
# Every check of the project, as CI runs it: installs what is missing, builds, and runs the
# unit suites with the exactness sweeps, the windows' tests (offscreen, and in real windows under
# Xvfb), the sanitizer builds, the fuzz corpus and a short fuzz run, and the Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n==== %s\n' "$*"; }

step "Installing what the checks need"
scripts/install-deps.sh core checks gui wayland windows linux32 arm64 package xscreensaver

build_and_test() { # build directory, then CMake options
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 900
}

step "scripts/install-deps.sh waits for the package lock that another program holds"
tests/scripts/install_deps_lock_test.sh

step "Build and test"
build_and_test build

step "The exact shading in software on x86: the suites must still draw the x87 unit's bits"
# Where long double is not the x87 type the software takes its place; here it is forced, so the
# frame hashes and the sweeps against the oracle check it against the hardware's frames.
cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_CORE_ONLY=ON \
    -DORVANE_SOFT_EXTENDED=ON >/dev/null
cmake --build build-soft -j"$jobs" --target orvane_tests
build-soft/tests/orvane_tests --gtest_brief=1

step "The Debian package: built, installed with apt, run under XScreenSaver, removed"
make --no-print-directory deb
tests/package/package_test.sh out/orvane_*_amd64.deb

step "AddressSanitizer and UndefinedBehaviorSanitizer"
build_and_test build-asan -DORVANE_SANITIZE=address,undefined

step "ThreadSanitizer"
TSAN_OPTIONS="halt_on_error=1 suppressions=$(pwd)/tests/tsan.supp" \
    build_and_test build-tsan -DORVANE_SANITIZE=thread

step "Fuzzing every reader of outside input (libFuzzer, 20 s a target)"
FUZZ_SECONDS=20 scripts/fuzz.sh

step "Windows: make windows, as the README says, builds both files and both installer packages"
make windows
version=$(sed -nE 's/^project\(Orvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
for file in 64-bit/Orvane.scr 32-bit/Orvane.scr "Orvane-$version-x64.msi" "Orvane-$version-x86.msi"; do
    [ -s "out/windows/$file" ] || { echo "make windows made no out/windows/$file" >&2; exit 1; }
done
# The 32-bit file as a user gets it (the 64-bit one is checked among its build's tests).
tests/win32/files_test.sh i686-w64-mingw32-objdump "$version" build-win32/app/win32/orvane.ico \
    out/windows/32-bit/Orvane.scr

step "Windows, 64-bit: the suites (the same bits as on Linux) and Orvane.scr, under Wine"
# Without .NET and HTML engines a new Wine prefix asks to install nothing.
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ctest --test-dir build-win64 --output-on-failure --timeout 900

step "32-bit x86: the core suites with the 32-bit Orvane.scr's code generation, under qemu-i386"
# The frame hashes in the suites are the 64-bit build's: the 32-bit build must draw the same bits.
cmake -S . -B build-linux32 --toolchain cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-linux32 -j"$jobs"
ctest --test-dir build-linux32 --output-on-failure --timeout 900

step "arm64: the core suites, built with clang for arm64 Linux, under qemu-aarch64"
# No x87 unit there: the exact shading runs in software and must draw the x86-64 frames' hashes.
cmake -S . -B build-arm64 --toolchain cmake/linux-aarch64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-arm64 -j"$jobs"
ctest --test-dir build-arm64 --output-on-failure --timeout 900

step "All checks passed"
