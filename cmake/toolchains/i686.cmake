# 32-bit x86 (x87 excess precision by default: the library's build adds -msse2
# -mfpmath=sse), run natively on an x86-64 build machine. The programs load the C and C++
# libraries of Debian's i686 cross packages through their own loader, so the build machine
# needs no 32-bit libraries of its own.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QV_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,--dynamic-linker=/usr/${QV_TRIPLE}/lib/ld-linux.so.2 -Wl,-rpath,/usr/${QV_TRIPLE}/lib")
# Run directly (try_run in the library's check for SSE2, the tests' discovery, ctest).
set(CMAKE_CROSSCOMPILING_EMULATOR env)
