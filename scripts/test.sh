#!/usr/bin/env bash
# Every check of the project, as CI runs it: installs what is missing, builds, and runs the
# unit suites with the exactness sweeps, the windows' tests (offscreen, and in real windows under
# Xvfb), the sanitizer builds, the fuzz corpus and a short fuzz run, and the Windows builds.
#
# Every step runs even when one before it failed, so that one fault does not hide the others; the
# run ends with the list of the steps that failed, and fails if any did. A step runs in a subshell
# with errexit, nounset and pipefail: its first failing command ends that step alone.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

failed=() # the titles of the steps that failed, with their exit status
# The names of the tests that failed, by build directory. CI shows only a run's last lines, and the
# failing test's own output is far above them: the summary repeats the names so they are seen.
failed_tests=$(mktemp)
trap 'rm -f "$failed_tests"' EXIT
step() { # title, then the command (often a function below) that the step runs
    local title=$1 status start=$SECONDS
    shift
    printf '\n==== %s\n' "$title"
    # Not in a condition: there errexit would be off inside the subshell as well.
    (set -euo pipefail; "$@")
    status=$?
    # Each step's time, so that whoever keeps the run within its hour sees where it goes.
    printf '==== %d s: %s\n' "$((SECONDS - start))" "$title"
    [ "$status" -eq 0 ] || failed+=("$(printf '%-4s %s' "$status" "$title")")
}

run_ctest() { # build directory, then ctest's further options
    local dir=$1 status=0; shift
    # ctest keeps the list of an earlier run's failures when a later run passes.
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    ctest --test-dir "$dir" --output-on-failure --timeout 900 "$@" || status=$?
    if [ "$status" -ne 0 ] && [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
        awk -v dir="$dir" '{ print "  " dir ": " $0 }' "$dir/Testing/Temporary/LastTestsFailed.log" \
            >>"$failed_tests"
    fi
    return "$status"
}

build_and_test() { # build directory, then CMake options
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    run_ctest "$dir" -j"$jobs"
}

step "Installing what the checks need" \
    scripts/install-deps.sh core checks gui wayland windows linux32 arm64 package xscreensaver web

step "scripts/install-deps.sh waits for another program's package lock, and adds arm64 to dpkg once" \
    tests/scripts/install_deps_test.sh

step "make bench's summary takes each figure from its own line and judges it against its target" \
    tests/scripts/bench_summary_test.sh

# ORVANE_FULL_MATRIX: a tool that a registered test needs is an error when missing, and the tests
# that the build registers must be those of the matrix's list.
step "Build and test" build_and_test build -DORVANE_FULL_MATRIX=ON
step "The plain build registers every test of tests/matrix/linux.txt" \
    tests/scripts/matrix_check.sh build tests/matrix/linux.txt

soft_extended() {
    # Where long double is not the x87 type the software takes its place; here it is forced, so
    # the frame hashes and the sweeps against the oracle check it against the hardware's frames.
    cmake -S . -B build-soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_CORE_ONLY=ON \
        -DORVANE_SOFT_EXTENDED=ON >/dev/null
    cmake --build build-soft -j"$jobs" --target orvane_tests
    build-soft/tests/orvane_tests --gtest_brief=1
}
step "The exact shading in software on x86: the suites must still draw the x87 unit's bits" \
    soft_extended

debian_package() {
    make --no-print-directory deb
    tests/package/package_test.sh out/orvane_*_amd64.deb
}
step "The Debian package: built, installed with apt, run under XScreenSaver, removed" debian_package

address_sanitizer() {
    export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp"
    build_and_test build-asan -DORVANE_SANITIZE=address,undefined
}
step "AddressSanitizer and UndefinedBehaviorSanitizer" address_sanitizer

thread_sanitizer() {
    export TSAN_OPTIONS="halt_on_error=1 suppressions=$(pwd)/tests/tsan.supp"
    build_and_test build-tsan -DORVANE_SANITIZE=thread
}
step "ThreadSanitizer" thread_sanitizer

step "Fuzzing every reader of outside input (libFuzzer, 20 s a target)" \
    env FUZZ_SECONDS=20 scripts/fuzz.sh

windows_files() {
    # make windows configures the same directory again and keeps this option.
    cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_FULL_MATRIX=ON >/dev/null
    make windows
    local version file
    version=$(sed -nE 's/^project\(Orvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
    for file in 64-bit/Orvane.scr 32-bit/Orvane.scr "Orvane-$version-x64.msi" "Orvane-$version-x86.msi"; do
        [ -s "out/windows/$file" ] || { echo "make windows made no out/windows/$file" >&2; exit 1; }
    done
    # The 32-bit file as a user gets it (the 64-bit one is checked among its build's tests).
    tests/win32/files_test.sh i686-w64-mingw32-objdump "$version" build-win32/app/win32/orvane.ico \
        out/windows/32-bit/Orvane.scr
}
step "Windows: make windows, as the README says, builds both files and both installer packages" \
    windows_files
step "The 64-bit Windows build registers every test of tests/matrix/win64.txt" \
    tests/scripts/matrix_check.sh build-win64 tests/matrix/win64.txt

# Without .NET and HTML engines a new Wine prefix asks to install nothing.
windows_suites() {
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" run_ctest build-win64
}
step "Windows, 64-bit: the suites (the same bits as on Linux) and Orvane.scr, under Wine" \
    windows_suites

cross_suites() { # build directory, toolchain file
    cmake -S . -B "$1" --toolchain "$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$1" -j"$jobs"
    run_ctest "$1"
}
# The frame hashes in the suites are the 64-bit build's: the 32-bit build must draw the same bits.
step "32-bit x86: the core suites with the 32-bit Orvane.scr's code generation, under qemu-i386" \
    cross_suites build-linux32 cmake/linux-i686.cmake

# No x87 unit there: the exact shading runs in software and must draw the x86-64 frames' hashes,
# and orvane-render the x86-64 build's files. The saver runs under qemu on Xvfb.
arm64_build() {
    cmake -S . -B build-arm64 --toolchain cmake/linux-aarch64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVANE_FULL_MATRIX=ON >/dev/null
    # make deb ARCH=arm64 builds the same directory again and keeps these options.
    make --no-print-directory build-arm64
    run_ctest build-arm64 -j"$jobs"
}
step "arm64: the suites, orvane-render and orvane, built with clang for arm64 Linux, under qemu-aarch64" \
    arm64_build
step "The arm64 build registers every test of tests/matrix/arm64.txt" \
    tests/scripts/matrix_check.sh build-arm64 tests/matrix/arm64.txt
arm64_package() {
    make --no-print-directory deb ARCH=arm64
    tests/package/deb_check.sh out/orvane_*_arm64.deb arm64
}
step "The arm64 Debian package: make deb ARCH=arm64, checked as a file" arm64_package

# WebAssembly has no x87 unit either: the fixed frames under Node must be the x86-64 frames, and
# the page, served as make web-serve serves it, must draw them in Chromium.
web_page() {
    scripts/install-deps.sh web
    tests/web/web_test.sh
}
step "WebAssembly: the frames under Node, and the page in headless Chromium (make web)" web_page

if [ ${#failed[@]} -gt 0 ]; then
    printf '\n==== %d of the steps failed (exit status, step):\n' "${#failed[@]}"
    printf '  %s\n' "${failed[@]}"
    if [ -s "$failed_tests" ]; then
        printf '==== The tests that failed (build directory: number:name):\n'
        cat "$failed_tests"
    fi
    exit 1
fi
printf '\n==== All checks passed\n'
