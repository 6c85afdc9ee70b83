# 64-bit ARM router (arm64): Debian's g++-aarch64-linux-gnu, tests under qemu-aarch64.
set(AXMOR_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(AXMOR_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
