# The web build: the core compiled to WebAssembly by Debian's emscripten, the page made from
# it, and the tests that need no window run under node (scripts/build-web, the web preset).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The core reports failures by exceptions; emscripten leaves them out unless asked. WebAssembly's
# own exceptions, not emscripten's JavaScript ones: those send every call that may throw out to
# JavaScript and back (a third of the page's tally), and every engine the page runs in has them.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
# node 20 fetches the module itself when fetch exists, and fails on a file path.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)

# What the page has no use for, and what is not built for WebAssembly.
set(SHUKEI_WEB ON CACHE BOOL "" FORCE)
set(SHUKEI_GUI OFF CACHE BOOL "" FORCE)
set(SHUKEI_CLI OFF CACHE BOOL "" FORCE)
set(SHUKEI_BENCH OFF CACHE BOOL "" FORCE)
set(SHUKEI_HARDEN OFF CACHE BOOL "" FORCE)
set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type")
