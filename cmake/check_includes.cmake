# Fails when a source file includes a header from a layer above its own, or
# when SDL, OpenGL or the resampler appear below the front end. Run by CTest:
#   cmake -DSOURCE_DIR=<repository> -P check_includes.cmake
#
# Layers, lowest first; a folder may include its own layer and those below.
# Folders on the same step (disk and settings, game and skel, ...) may include
# each other.
set(QV_LAYERS
  "base"
  "disk settings"
  "m68k"
  "st"
  "tos"
  "patch"
  "game skel"
  "input present"
  "session launcher"
  "app")
# The first layer allowed to include the host libraries.
set(QV_FIRST_HOST_LAYER 7)
set(QV_HOST_HEADERS "SDL" "epoxy/" "samplerate.h" "GL/")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(rank 0)
set(folders "")
foreach(step ${QV_LAYERS})
  string(REPLACE " " ";" names "${step}")
  foreach(name ${names})
    set(rank_of_${name} ${rank})
    list(APPEND folders ${name})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
foreach(folder ${folders})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(DEFINED rank_of_${target} AND rank_of_${target} GREATER rank_of_${folder})
          message(NOTICE "${shown}: '${line}' reaches up from ${folder}/ into ${target}/")
          math(EXPR faults "${faults} + 1")
        endif()
      endif()
      if(rank_of_${folder} LESS QV_FIRST_HOST_LAYER)
        foreach(host ${QV_HOST_HEADERS})
          if(line MATCHES "#[ \t]*include[ \t]*<${host}")
            message(NOTICE "${shown}: '${line}' uses a host library below the front end")
            math(EXPR faults "${faults} + 1")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order")
endif()
message(STATUS "includes follow the layer order")
