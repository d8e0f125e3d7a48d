# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the compilers
# with POSIX threads, which std::thread and std::mutex need).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DQUORVEX_WINDOWS_DEPS=<prefix of the Windows libraries> ...
#
# tools/build-windows.sh does all of it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_MINGW}-windres)
set(CMAKE_AR ${QV_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QV_MINGW}-ranlib CACHE FILEPATH "")

# The libraries built for Windows are found only in the given prefix and the
# compiler's own folder; programs (pkg-config, the m68k compiler) on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QV_MINGW})
if(QUORVEX_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${QUORVEX_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${QUORVEX_WINDOWS_DEPS}/lib/pkgconfig:${QUORVEX_WINDOWS_DEPS}/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVEX_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
