# Cross build with Debian's cross compilers (g++-<triplet>) and their multiarch libraries; test programs run
# under qemu-user with the compiler's own runtime as the root of the target's files. The including file sets
# AXMOR_TRIPLET, CMAKE_SYSTEM_PROCESSOR and AXMOR_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${AXMOR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${AXMOR_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${AXMOR_TRIPLET})
# Programs (python, the build tools) are the host's; libraries and headers come from the target's multiarch
# folders, found through CMAKE_LIBRARY_ARCHITECTURE.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(AXMOR_QEMU_PROGRAM ${AXMOR_QEMU})
if(AXMOR_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${AXMOR_QEMU_PROGRAM} -L /usr/${AXMOR_TRIPLET})
endif()
