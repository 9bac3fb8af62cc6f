#!/usr/bin/env bash
# Installs the Debian packages that a part of the build needs, only those that are missing.
#   scripts/install-deps.sh core      compilers, CMake, GoogleTest, Google Benchmark, libpng, JSON,
#                                     GNU time (the renderer's memory checks), the locales' sources
#                                     (a test compiles a Latin-1 locale of its own)
#   scripts/install-deps.sh checks    clang with libFuzzer and the sanitizer runtimes
#   scripts/install-deps.sh gui       Qt 6, libwayland-client with the protocols' descriptions (KDE's
#                                     too), xcb's screen-saver extension and sd-bus (the idle
#                                     watcher), and a virtual X server, xdotool and ImageMagick for
#                                     the GUI tests
#   scripts/install-deps.sh wayland   the compositors and tools of the Wayland tests: sway,
#                                     swayidle, swaylock, grim, wtype, weston, GNOME's mutter,
#                                     KDE's kwin_wayland, a session bus, and Qt's Wayland platform
#   scripts/install-deps.sh windows   the mingw-w64 cross compilers, wine64, wixl and msitools
#                                     (the MSI packages)
#   scripts/install-deps.sh linux32   32-bit x86 compilers and qemu-i386, to run the 32-bit build
#   scripts/install-deps.sh arm64     clang's arm64 Linux libraries, lld and qemu-aarch64, to run the
#                                     arm64 build (not g++-aarch64-linux-gnu: it conflicts with
#                                     g++-multilib, which the 32-bit suites need); Debian's arm64
#                                     libpng, Qt 6, xcb, sd-bus and libwayland-client, which the
#                                     arm64 programs link, through multiarch (the arm64 architecture
#                                     is added to dpkg's first); and arm64 binutils, with which
#                                     dpkg-shlibdeps reads the arm64 programs for their package
#   scripts/install-deps.sh package   what the Debian package is made with (dpkg-shlibdeps) and
#                                     checked with (lintian, desktop-file-validate)
#   scripts/install-deps.sh xscreensaver  the XScreenSaver daemon, for the tests under it, and xrdb,
#                                     which loads the X resources as a session does; MATE's saver,
#                                     which lists Orvane from the package
#   scripts/install-deps.sh plot      Python, which draws the chart of make bench-plot
#   scripts/install-deps.sh web       emscripten (with its clang, lld, binaryen and Node), Python for
#                                     make web-serve, and Chromium and ImageMagick for the page's test
# When another program holds the package lock (the system's updater at first boot), it says so
# and waits for it, up to 15 minutes.
set -euo pipefail

declare -A groups=(
    [core]="build-essential cmake pkg-config libgtest-dev googletest libbenchmark-dev libpng-dev nlohmann-json3-dev time locales"
    [checks]="clang libclang-rt-14-dev"
    [gui]="qt6-base-dev libqt6gui6 libxcb1-dev libxcb-dpms0-dev libxcb-shm0-dev libxcb-screensaver0-dev libsystemd-dev libgl-dev libwayland-dev wayland-protocols plasma-wayland-protocols xvfb xdotool x11-utils imagemagick fonts-dejavu-core fonts-liberation"
    [windows]="g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wixl msitools"
    [linux32]="g++-multilib qemu-user-static"
    [arm64]="clang lld libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross qemu-user-static binutils-aarch64-linux-gnu libpng-dev:arm64 qt6-base-dev:arm64 libxcb1-dev:arm64 libxcb-dpms0-dev:arm64 libxcb-shm0-dev:arm64 libxcb-screensaver0-dev:arm64 libsystemd-dev:arm64 libgl-dev:arm64 libwayland-dev:arm64"
    [package]="dpkg-dev file lintian desktop-file-utils"
    [wayland]="sway swayidle swaylock swaybg grim wtype weston qt6-wayland mutter kwin-wayland dbus dbus-bin"
    [xscreensaver]="xscreensaver x11-xserver-utils mate-screensaver dbus-x11"
    [plot]="python3"
    [web]="emscripten nodejs python3 chromium imagemagick"
)

missing=()
for group in "${@:-core}"; do
    [[ -n "${groups[$group]:-}" ]] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
    for package in ${groups[$group]}; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# On a machine that has just booted the system's own updater often holds the package lock for
# a few minutes: wait for it rather than fail, and say why nothing seems to happen.
lock_wait=900
lock_holder() {
    lslocks -n -o COMMAND,PID,PATH 2>/dev/null | awk '$3 ~ /^\/var\/(lib\/dpkg\/lock(-frontend)?|lib\/apt\/lists\/lock|cache\/apt\/archives\/lock)$/ {
        print $1 " (process " $2 ")"; exit }'
}
wait_for_lock() {
    local holder waited=0
    while holder=$(lock_holder) && [[ -n $holder ]] && ((waited < lock_wait)); do
        ((waited == 0)) && echo "install-deps: $holder holds the package lock; waiting for it (at most $((lock_wait / 60)) minutes)"
        sleep 2
        waited=$((waited + 2))
    done
    ((waited == 0)) || echo "install-deps: the package lock is free after ${waited} s"
}
apt=($sudo apt-get -o DPkg::Lock::Timeout=$lock_wait)
# A package named PACKAGE:ARCH is another architecture's (multiarch): dpkg must know that
# architecture before apt can see its packages.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
    [[ $arch == $(dpkg --print-architecture) ]] || dpkg --print-foreign-architectures | grep -qx "$arch" ||
        $sudo dpkg --add-architecture "$arch"
done
wait_for_lock
"${apt[@]}" update -qq
wait_for_lock
"${apt[@]}" install -y -qq "${missing[@]}" >/dev/null
