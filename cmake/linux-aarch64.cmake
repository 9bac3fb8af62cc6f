# The core and its suites for arm64 Linux, run under qemu-aarch64-static: long double there is
# not the x87 type, so the exact shading takes the software extended precision, and the frames
# must still be the x86 frames' bits. Clang cross-compiles with Debian's arm64 C and C++
# libraries (the packages that install beside g++-multilib, which the 32-bit suites need) and
# links statically with lld, so that qemu needs no arm64 system around the program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fuse-ld=lld")
set(qemu_program qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-suites.cmake)
