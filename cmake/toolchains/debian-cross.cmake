# Shared part of the cross toolchain files: Debian's cross compiler for QV_TRIPLE
# (g++-<triple> and its libraries in /usr/<triple>), programs run by QV_EMULATOR
# (qemu-user-static with the target's libraries) for ctest and the tests' discovery.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QV_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QV_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${QV_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(QV_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_EMULATOR} -L /usr/${QV_TRIPLE})
endif()
