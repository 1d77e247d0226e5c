# 64-bit Arm (little-endian, 128-bit software long double), run under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QV_TRIPLE aarch64-linux-gnu)
set(QV_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
