# The disk label pictures: card_art_gen draws them and writes them as
# run-length pairs into a generated source of the front-end library.
add_executable(card_art_gen ${CMAKE_CURRENT_LIST_DIR}/card_art_gen.cpp)
target_compile_options(card_art_gen PRIVATE ${QUORVEX_WARNINGS})
set(QV_CARD_ART_SOURCE ${CMAKE_BINARY_DIR}/generated/launcher/card_art_data.cpp)
add_custom_command(
  OUTPUT ${QV_CARD_ART_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/launcher
  COMMAND ${QV_RUN_card_art_gen} ${QV_CARD_ART_SOURCE}
  DEPENDS ${QV_DEP_card_art_gen}
  COMMENT "Drawing the disk labels"
  VERBATIM)
target_sources(qv_front PRIVATE ${QV_CARD_ART_SOURCE})
