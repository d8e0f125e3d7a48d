# Fails when the front end names a game: a program's name, a state word's
# address, a screen's state value or a text of a game's card appearing in
# input/, session/, launcher/ or app/. Every such fact belongs to the game's
# adapter (game/, skel/). Run by CTest:
#   cmake -DSOURCE_DIR=<repository> -P check_game_facts.cmake
set(QV_FRONT_FOLDERS input session launcher app)
# Program names, state word addresses and the main game's screen values,
# the games' titles as their cards and help texts spell them, the games'
# adapter classes and what only the second game's scheme knows (its mouse
# scale is its adapter's declaration).
set(QV_GAME_FACTS
  "QVRX1MEG" "VELKSPAR" "630C2" "4B632" "1561C" "11FDA" "11E32"
  "SKELVANE" "Skelvane" "RUNA HALLOK" "GLINT ARENA" "FADING SPARKS"
  "MainGame" "SecondGame" "kPcMouseScale" "PlanSecondGame")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()
set(hits "")
foreach(folder ${QV_FRONT_FOLDERS})
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(source ${sources})
    file(READ "${source}" text)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    # The card pictures' generator (a build tool) still spells the titles
    # it draws.
    if(name MATCHES "^launcher/art/")
      continue()
    endif()
    foreach(fact ${QV_GAME_FACTS})
      string(FIND "${text}" "${fact}" at)
      if(NOT at EQUAL -1)
        string(APPEND hits "${name}: names a game (\"${fact}\")\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(hits)
  message(FATAL_ERROR "${hits}")
endif()
