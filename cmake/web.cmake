# Orvane for web pages: the core and the page's program built with emscripten into WebAssembly.
# Every object is built for shared memory (-pthread), which the scene's band workers need, and
# with the 128-bit SIMD instructions, which the row loops of their own are written in and the
# plain ones are vectorised to (an engine without them refuses the module). long double
# there is not the x87 type, so the exact shading takes the software extended precision.
# Emscripten's file calls the processor x86 unless told otherwise, for old projects' sake: the
# x86 loops are not for this processor.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-pthread -msimd128 -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions")
set(ORVANE_CORE_ONLY ON CACHE BOOL "" FORCE)
