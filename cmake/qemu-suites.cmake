# The 32-bit Linux build of the core's suites: it builds GoogleTest from the sources that Debian
# ships (only the x86-64 library is installed, so it looks for no libraries), runs under the qemu
# user emulator `qemu_program` names, and builds only the core.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_CURRENT_LIST_DIR}/no-libraries)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(ORVANE_QEMU ${qemu_program})
if(ORVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANE_QEMU})
endif()
set(ORVANE_CORE_ONLY ON CACHE BOOL "" FORCE)
