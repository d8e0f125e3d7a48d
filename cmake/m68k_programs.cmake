# Builds 68000 test programs (TOS PRG files), packed programs and test disk
# images at build time, from sources under tests/. Nothing binary that these
# steps make is committed.
#
#   qv_add_m68k_program(NAME SOURCES a.c b.S ... [OUTPUT_NAME FILE.PRG]
#                       [LINKER_SCRIPT file.ld] [ELF_ONLY])
#     Compiles the sources with the runtime of tests/m68k_runtime (start-up
#     code, multiply/divide helpers, tos.h), checks that the code holds no
#     68020-only instruction, links at address 0 keeping the relocations and
#     converts it with elf2tos into ${CMAKE_BINARY_DIR}/programs/FILE.PRG
#     (default NAME.PRG). The linked ELF file is the target property QV_ELF;
#     with ELF_ONLY the program is linked and checked but not converted (for
#     tests of elf2tos itself), and QV_OUTPUT is the ELF file.
#
#   qv_add_m68k_packed_program(NAME FROM <program target> [OUTPUT_NAME FILE.PRG])
#     Packs the program of another target with packprg in the main program's
#     packed format (default output QVRX1MEG.PRG under programs/NAME/, so that
#     several packed programs can share the file name).
#
#   qv_add_test_disk(NAME FORMAT st|msa FILES <paths or program targets>
#                    [OUTPUT_NAME FILE])
#     Writes a disk image with mkdisk into ${CMAKE_BINARY_DIR}/disks/
#     (default NAME.st or NAME.msa) holding the given files, each stored
#     under its file name upper-cased; "<path or target>=NAME" stores it
#     under NAME (8.3) instead.
#
# Each function creates a custom target NAME, built by default. Its output
# path is the target property QV_OUTPUT:
#     add_dependencies(test_machine my_program)
#     get_target_property(path my_program QV_OUTPUT)
#     target_compile_definitions(test_machine PRIVATE MY_PROGRAM="${path}")

set(QV_M68K_RUNTIME_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/m68k_runtime)
get_filename_component(QV_M68K_RUNTIME_DIR ${QV_M68K_RUNTIME_DIR} ABSOLUTE)
set(QV_M68K_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/m68k_check_68000.cmake)

find_program(QV_M68K_GCC m68k-linux-gnu-gcc)
find_program(QV_M68K_OBJDUMP m68k-linux-gnu-objdump)

set(QV_M68K_CFLAGS -m68000 -O2 -ffreestanding -nostdlib -fno-builtin -fno-pic -fno-pie
    -fno-tree-loop-distribute-patterns -fomit-frame-pointer -Wall -Wextra)
if(QUORVEX_WERROR)
  list(APPEND QV_M68K_CFLAGS -Werror)
endif()
# No -lgcc: Debian's m68k libgcc is built for the 68020; the runtime brings the
# helpers a 68000 program needs.
set(QV_M68K_LDFLAGS -m68000 -nostdlib -static -no-pie -Wl,-q -Wl,--build-id=none
    -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments)

function(qv_m68k_require_toolchain)
  if(NOT QV_M68K_GCC OR NOT QV_M68K_OBJDUMP)
    message(FATAL_ERROR "68000 test programs need m68k-linux-gnu-gcc and m68k-linux-gnu-objdump "
                        "(Debian packages gcc-m68k-linux-gnu and binutils-m68k-linux-gnu)")
  endif()
endfunction()

function(qv_add_m68k_program name)
  cmake_parse_arguments(P "ELF_ONLY" "OUTPUT_NAME;LINKER_SCRIPT" "SOURCES" ${ARGN})
  qv_m68k_require_toolchain()
  if(NOT P_SOURCES)
    message(FATAL_ERROR "qv_add_m68k_program(${name}): no SOURCES")
  endif()
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${name}.PRG)
  endif()
  if(P_LINKER_SCRIPT)
    get_filename_component(script ${P_LINKER_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    set(script ${QV_M68K_RUNTIME_DIR}/link.ld)
  endif()
  set(work ${CMAKE_BINARY_DIR}/programs/build/${name})
  set(output ${CMAKE_BINARY_DIR}/programs/${P_OUTPUT_NAME})
  get_filename_component(output_dir ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${work} ${output_dir})

  set(objects)
  set(index 0)
  foreach(src ${QV_M68K_RUNTIME_DIR}/crt0.S ${P_SOURCES} ${QV_M68K_RUNTIME_DIR}/arith.S)
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base ${src} NAME_WE)
    set(object ${work}/${index}_${base}.o)
    math(EXPR index "${index} + 1")
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${QV_M68K_GCC} ${QV_M68K_CFLAGS} -I${QV_M68K_RUNTIME_DIR}
              -MD -MF ${object}.d -c ${src} -o ${object}
      DEPENDS ${src}
      DEPFILE ${object}.d
      COMMENT "m68k: compiling ${base} for ${name}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()

  set(elf ${work}/${name}.elf)
  string(JOIN "|" object_list ${objects})
  add_custom_command(
    OUTPUT ${elf}
    COMMAND ${QV_M68K_GCC} ${QV_M68K_LDFLAGS} -Wl,-T,${script} ${objects} -o ${elf}
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${QV_M68K_OBJDUMP} -DFILES=${object_list}
            -DREMOVE=${elf} -P ${QV_M68K_CHECK_SCRIPT}
    DEPENDS ${objects} ${script} ${QV_M68K_CHECK_SCRIPT}
    COMMENT "m68k: linking ${name}.elf"
    VERBATIM)
  if(P_ELF_ONLY)
    add_custom_target(${name} ALL DEPENDS ${elf})
    set_target_properties(${name} PROPERTIES QV_OUTPUT ${elf} QV_ELF ${elf} QV_OBJECTS "${object_list}")
    return()
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${QV_RUN_elf2tos} ${elf} ${output}
    DEPENDS ${elf} ${QV_DEP_elf2tos}
    COMMENT "m68k: ${P_OUTPUT_NAME}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES QV_OUTPUT ${output} QV_ELF ${elf} QV_OBJECTS "${object_list}")
endfunction()

function(qv_add_m68k_packed_program name)
  cmake_parse_arguments(P "" "FROM;OUTPUT_NAME" "" ${ARGN})
  if(NOT P_FROM)
    message(FATAL_ERROR "qv_add_m68k_packed_program(${name}): FROM <program target> is required")
  endif()
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME QVRX1MEG.PRG)
  endif()
  get_target_property(input ${P_FROM} QV_OUTPUT)
  set(output ${CMAKE_BINARY_DIR}/programs/${name}/${P_OUTPUT_NAME})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/programs/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${QV_RUN_packprg} ${input} ${output}
    DEPENDS ${input} ${P_FROM} ${QV_DEP_packprg}
    COMMENT "m68k: packing ${P_OUTPUT_NAME} for ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES QV_OUTPUT ${output})
endfunction()

function(qv_add_test_disk name)
  cmake_parse_arguments(P "" "FORMAT;OUTPUT_NAME" "FILES" ${ARGN})
  if(NOT P_FORMAT MATCHES "^(st|msa)$")
    message(FATAL_ERROR "qv_add_test_disk(${name}): FORMAT must be st or msa")
  endif()
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${name}.${P_FORMAT})
  endif()
  # mkdisk chooses the format by the output's extension.
  string(TOLOWER "${P_OUTPUT_NAME}" lower_name)
  if(P_FORMAT STREQUAL "msa" AND NOT lower_name MATCHES "\\.msa$")
    message(FATAL_ERROR "qv_add_test_disk(${name}): an MSA disk needs an OUTPUT_NAME ending in .msa")
  elseif(P_FORMAT STREQUAL "st" AND lower_name MATCHES "\\.msa$")
    message(FATAL_ERROR "qv_add_test_disk(${name}): a raw disk cannot be named .msa")
  endif()
  set(output ${CMAKE_BINARY_DIR}/disks/${P_OUTPUT_NAME})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/disks)
  set(paths)
  set(depends)
  foreach(f ${P_FILES})
    set(stored_as "")
    if(f MATCHES "^([^=]+)=(.+)$")
      set(f ${CMAKE_MATCH_1})
      set(stored_as "=${CMAKE_MATCH_2}")
    endif()
    if(TARGET ${f})
      get_target_property(path ${f} QV_OUTPUT)
      list(APPEND depends ${f} ${path})
    else()
      get_filename_component(path ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND depends ${path})
    endif()
    list(APPEND paths "${path}${stored_as}")
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${QV_RUN_mkdisk} ${output} ${paths}
    DEPENDS ${depends} ${QV_DEP_mkdisk}
    COMMENT "disk: ${P_OUTPUT_NAME}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set_target_properties(${name} PROPERTIES QV_OUTPUT ${output})
endfunction()
