# Compiles one header on its own, included twice, with the given compiler and flags.
# -DCC=... -DFLAGS=a;b -DHEADER=axmor/x.h -DINCLUDES=dir;dir -DWORK=folder
string(MAKE_C_IDENTIFIER "${HEADER}" unit)
set(source ${WORK}/${unit}.c)
# The typedef keeps a header of macros only from making an empty unit, which C forbids.
file(WRITE ${source} "#include \"${HEADER}\"\n#include \"${HEADER}\"\ntypedef int header_alone_unit;\n")
set(include_flags "")
foreach(dir ${INCLUDES})
  list(APPEND include_flags -I${dir})
endforeach()
execute_process(COMMAND ${CC} ${FLAGS} ${include_flags} -fsyntax-only ${source}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} does not compile alone:\n${out}${err}")
endif()
