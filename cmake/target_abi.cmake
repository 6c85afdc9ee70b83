# A 32-bit router lists large file systems and lives past January 2038: 64-bit file offsets in every build,
# and 64-bit time_t wherever the C library offers it (glibc from 2.34 on 32-bit targets; 64-bit targets and
# musl have it already).
add_compile_definitions(_FILE_OFFSET_BITS=64)
include(CheckCSourceCompiles)
set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
check_c_source_compiles("
#include <time.h>
typedef char time_t_is_64_bits[sizeof(time_t) == 8 ? 1 : -1];
int main(void) { return 0; }" AXMOR_HAVE_TIME64)
unset(CMAKE_REQUIRED_DEFINITIONS)
if(AXMOR_HAVE_TIME64)
  add_compile_definitions(_TIME_BITS=64)
else()
  message(WARNING "time_t stays 32 bits with this C library: times after January 2038 are lost")
endif()
