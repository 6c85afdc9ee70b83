# 32-bit ARM router (armhf): Debian's g++-arm-linux-gnueabihf, tests under qemu-arm.
set(AXMOR_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(AXMOR_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
