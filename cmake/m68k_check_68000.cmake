# Fails when 68000 code holds an instruction only a 68020 or later has: such
# code disassembles differently for the two processors. The object files are
# checked rather than the linked program, because the program's text also
# holds the read-only data, whose bytes may happen to read as 68020 code.
#   cmake -DOBJDUMP=<m68k objdump> -DFILES=<a.o|b.o|...> [-DREMOVE=<file>]
#         -P m68k_check_68000.cmake
# REMOVE names a file to delete on failure (the linked program), so that the
# build tries again.
cmake_policy(SET CMP0007 NEW)
string(REPLACE "|" ";" files "${FILES}")
execute_process(COMMAND ${OBJDUMP} -d -m68000 ${files} OUTPUT_VARIABLE as68000 RESULT_VARIABLE r1)
execute_process(COMMAND ${OBJDUMP} -d -m68020 ${files} OUTPUT_VARIABLE as68020 RESULT_VARIABLE r2)
if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
  if(REMOVE)
    file(REMOVE ${REMOVE})
  endif()
  message(FATAL_ERROR "cannot disassemble ${FILES}")
endif()
if(NOT as68000 STREQUAL as68020)
  string(REPLACE "\n" ";" lines68000 "${as68000}")
  string(REPLACE "\n" ";" lines68020 "${as68020}")
  list(LENGTH lines68000 n)
  list(LENGTH lines68020 n2)
  set(shown 0)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET lines68000 ${i} a)
    if(i LESS n2)
      list(GET lines68020 ${i} b)
    else()
      set(b "")
    endif()
    if(NOT a STREQUAL b AND shown LESS 5)
      message("  68000: ${a}\n  68020: ${b}")
      math(EXPR shown "${shown} + 1")
    endif()
  endforeach()
  if(REMOVE)
    file(REMOVE ${REMOVE})
  endif()
  # A plain message first: FATAL_ERROR texts are wrapped.
  message("${FILES} uses instructions the 68000 does not have")
  message(FATAL_ERROR "68000 check failed")
endif()
