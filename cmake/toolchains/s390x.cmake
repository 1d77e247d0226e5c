# IBM Z (big-endian, 128-bit software long double), run under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(QV_TRIPLE s390x-linux-gnu)
set(QV_EMULATOR qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
