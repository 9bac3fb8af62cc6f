#!/usr/bin/env bash
# Every check of the project, as CI runs it: installs what is missing, builds, and runs the
# unit suites with the exactness sweeps, the windows' tests (offscreen, and in real windows under
# Xvfb), the sanitizer builds, the fuzz corpus and a short fuzz run, and the Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n==== %s\n' "$*"; }

step "Installing what the checks need"
scripts/install-deps.sh core checks gui windows package xscreensaver

build_and_test() { # build directory, then CMake options
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 900
}

step "Build and test"
build_and_test build

step "The Debian package: built, installed with apt, run under XScreenSaver, removed"
make --no-print-directory deb
tests/package/package_test.sh out/orvane_*_amd64.deb

step "AddressSanitizer and UndefinedBehaviorSanitizer"
build_and_test build-asan -DORVANE_SANITIZE=address,undefined

step "ThreadSanitizer"
TSAN_OPTIONS="halt_on_error=1 suppressions=$(pwd)/tests/tsan.supp" \
    build_and_test build-tsan -DORVANE_SANITIZE=thread

step "Fuzzing the settings reader (libFuzzer, 20 s)"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
    -DORVANE_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz -j"$jobs" --target settings_fuzz
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
cp tests/fuzz/corpus/* "$fuzz_corpus"/
build-fuzz/tests/settings_fuzz -max_total_time=20 -max_len=16 -print_final_stats=0 \
    "$fuzz_corpus" tests/fuzz/corpus 2>&1 | tail -n 3

step "Windows, 64-bit: the suites (the same bits as on Linux) and Orvane.scr, under Wine"
scripts/build-windows.sh 64
# Without .NET and HTML engines a new Wine prefix asks to install nothing.
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ctest --test-dir build-win64 --output-on-failure --timeout 900

step "Windows, 32-bit (these machines cannot run it: compiled and linked only)"
scripts/build-windows.sh 32

step "All checks passed"
