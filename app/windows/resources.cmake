# quorvex.exe as Windows players get it: a GUI program (-mwindows: no
# console window; app/main.cpp attaches standard error to the console it was
# started from), entered through SDL2main, with its resources (manifest,
# icon, version information). Everything is linked statically, so the
# program needs no DLL beside it.
set(QV_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(QV_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(QV_RESOURCE_DIR ${CMAKE_BINARY_DIR}/generated/app/windows)
set(QV_MANIFEST ${QV_RESOURCE_DIR}/quorvex.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvex.manifest ${QV_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvex.rc.in ${QV_RESOURCE_DIR}/quorvex.rc @ONLY)
enable_language(RC)
target_sources(quorvex PRIVATE ${QV_RESOURCE_DIR}/quorvex.rc)
set_source_files_properties(${QV_RESOURCE_DIR}/quorvex.rc PROPERTIES
  OBJECT_DEPENDS "${QV_ICON};${QV_MANIFEST}")
# The icon (QV_ICON) is drawn by tools/mkicon before the resources compile.
add_dependencies(quorvex qv_icon)
target_link_libraries(quorvex PRIVATE SDL2::SDL2main)
target_link_options(quorvex PRIVATE -mwindows)
