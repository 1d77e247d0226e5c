# 32-bit Arm, hard float (long double the same as double), run under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QV_TRIPLE arm-linux-gnueabihf)
set(QV_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
