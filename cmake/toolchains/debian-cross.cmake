# Cross build with Debian's cross compilers (g++-<triplet>) and the target's multiarch libraries; test
# programs run under qemu-user. The including file sets AXMOR_TRIPLET, CMAKE_SYSTEM_PROCESSOR, AXMOR_QEMU.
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

# The target's runtime: Debian's multiarch one where it is installed (what the target's libraries such as
# SQLite are built against; the host's loader cache names it), else the cross compiler's own. Mixing the
# two would pair one glibc's loader with another's C library.
find_program(AXMOR_QEMU_PROGRAM ${AXMOR_QEMU})
if(AXMOR_QEMU_PROGRAM)
  if(EXISTS /usr/lib/${AXMOR_TRIPLET}/libc.so.6 AND EXISTS /usr/lib/${AXMOR_TRIPLET}/libstdc++.so.6)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${AXMOR_QEMU_PROGRAM})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${AXMOR_QEMU_PROGRAM} -L /usr/${AXMOR_TRIPLET})
  endif()
endif()

# pkg-config answers for the target alone: the host's .pc files name libraries the cross linker cannot use.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${AXMOR_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
