# GLSL sources compiled into the program as C++ string constants, so the
# shaders stay in their own .glsl files. Included by the top-level
# CMakeLists.txt; also run as a script (cmake -P) to write one source.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ ${INPUT} text)
  file(WRITE ${OUTPUT}
       "// Generated from ${INPUT_NAME} at build time; edit that file.\n"
       "#include \"${HEADER}\"\n\n"
       "const char* const ${SYMBOL} = R\"glsl(${text})glsl\";\n")
  return()
endif()

set(QV_EMBED_GLSL_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# qv_embed_glsl(target source header symbol): `symbol` (declared in
# `header`) holds the text of `source`.
function(qv_embed_glsl target source header symbol)
  get_filename_component(name ${source} NAME)
  get_filename_component(stem ${source} NAME_WE)
  set(out ${CMAKE_BINARY_DIR}/generated/${stem}_glsl.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/${source} -DINPUT_NAME=${source} -DOUTPUT=${out}
            -DHEADER=${header} -DSYMBOL=${symbol} -P ${QV_EMBED_GLSL_SCRIPT}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${QV_EMBED_GLSL_SCRIPT}
    COMMENT "embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
