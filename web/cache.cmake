# Initial cache for the WebAssembly build of the tours (cmake -C web/cache.cmake, under
# emcmake): the programs only, C++ exceptions on (the dialogue's error stops are
# exceptions), and none of the desktop's optional libraries.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(QVDSP_BUILD_TESTS OFF CACHE BOOL "")
set(QVDSP_BUILD_BENCH OFF CACHE BOOL "")
set(CMAKE_CXX_FLAGS "-fexceptions" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fexceptions" CACHE STRING "")
set(CMAKE_DISABLE_FIND_PACKAGE_PNG ON CACHE BOOL "")
set(CMAKE_DISABLE_FIND_PACKAGE_SDL2 ON CACHE BOOL "")
