# The core and its suites for 32-bit x86 Linux, with the code generation of the 32-bit
# Orvane.scr (SSE2 doubles, static), run under qemu-i386-static: these machines run no 32-bit
# programs natively, and this way the 32-bit build's arithmetic is checked, not only compiled.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# Large-file calls too: without them a 32-bit program's readdir and stat fail (EOVERFLOW) on file
# systems with 64-bit inode numbers and directory offsets, and folders look empty.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -D_FILE_OFFSET_BITS=64")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
set(qemu_program qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/qemu-suites.cmake)
