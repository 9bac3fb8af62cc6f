# arm64 Linux: orvane, orvane-render and the suites, cross-built with clang and run here under
# qemu-aarch64-static; `make deb ARCH=arm64` packages them. Long double there is not the x87
# type, so the exact shading takes the software extended precision, and the frames must still be
# the x86 frames' bits.
#
# Debian's arm64 libraries (libpng, Qt 6, xcb, sd-bus, libwayland-client) come through multiarch
# (scripts/install-deps.sh arm64): headers under /usr/include, libraries and pkg-config files
# under /usr/lib/aarch64-linux-gnu, and the arm64 loader at /lib/ld-linux-aarch64.so.1, with
# which qemu runs the programs as they are. The C and C++ runtimes that clang links are the cross
# packages' (libc6-dev-arm64-cross, libstdc++-12-dev-arm64-cross), which install beside
# g++-multilib where g++-aarch64-linux-gnu would not, and are the arm64 system's own versions.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
# The libraries' own dependencies are found where the arm64 system keeps them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wl,-rpath-link,/usr/lib/aarch64-linux-gnu")
# The build machine's strip knows only its own processor; the package's files are stripped.
set(CMAKE_STRIP /usr/bin/aarch64-linux-gnu-strip)

# Libraries and CMake packages are looked for in the arm64 folders (the library architecture
# above), pkg-config files in the arm64 folder and the shared one alone: the build machine's
# libraries would link into nothing. Programs (wayland-scanner, Qt's moc, uic and rcc) are the
# build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(QT_HOST_PATH /usr)
# KDE's protocol descriptions are data for the build machine's wayland-scanner, and Debian keeps
# their CMake file under the build machine's architecture.
set(PlasmaWaylandProtocols_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/PlasmaWaylandProtocols)

find_program(ORVANE_QEMU qemu-aarch64-static)
if(ORVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_QEMU})
endif()
