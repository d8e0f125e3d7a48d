#!/bin/sh
# Builds and runs every test: once in an optimised build (build/), once in
# the Windows edition under Wine (build-windows/), once under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). Installs
# what the build needs first. Warnings are errors here.
#
# The tests run inside a virtual X server started here (xvfb-run), so the
# windowed tests get a real X display and Mesa's OpenGL (llvmpipe) on a
# machine with no display or GPU.
set -e
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)

# Mesa's software rasteriser, whatever GPU the machine may have, so every
# machine draws the same pixels.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

# ccache, when the machine has it, makes a second run cheap.
cache=""
if command -v ccache >/dev/null 2>&1; then
    cache="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

# The optimised pass builds everything the program ships with, the tools and
# the benchmarks included, as a player's build would.
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_WERROR=ON $cache
cmake --build "$here/build" -j "$jobs"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$here/build" --output-on-failure -j "$jobs"
# The Debian package, left as build/quorvex_VERSION_ARCH.deb (the tests
# above made one of their own from the same build and checked it: lintian,
# the desktop entry, the metadata, a run from the unpacked package).
cmake --build "$here/build" --target package

# The Windows pass: the Windows edition cross-built with mingw-w64
# (tools/build-windows.sh, which also makes the zip and the installer), its
# tests run under Wine in a virtual X server, and its outputs compared byte
# for byte with the Linux build's (tools/wine-tests.sh,
# tools/compare-editions.sh). Then the real installer, in a Wine prefix of
# its own: silent install, the installed program's headless demo run
# (writing into %LOCALAPPDATA%\Quorvex), the zip's program beside it
# (keeping userdata\ beside itself), silent uninstall leaving the user folder.
JOBS=$jobs "$here/tools/build-windows.sh" "$here/build-windows"
xvfb-run -a -s "-screen 0 1920x1080x24" "$here/tools/wine-tests.sh" "$here/build-windows" \
    "$here/build" -j "$jobs"
version=$(sed -n 's/^project(quorvex VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
windows=$here/build-windows/quorvex-$version-windows-x64
xvfb-run -a -s "-screen 0 1920x1080x24" "$here/packaging/windows/check-installer.sh" \
    "$windows-setup.exe" "$version" --run "$windows.zip"

# The sanitizer pass builds what the tests run and nothing else, at -Og with
# line tables only (-g1): the sanitizers' reports keep their file and line,
# and the instrumented build takes about two thirds of the time of -O1. The
# test sources themselves are compiled at -O0, which halves their
# instrumented build again.
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_SANITIZE=ON \
    -DQUORVEX_WERROR=ON "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-Og -g1 -DNDEBUG" "-DQUORVEX_TEST_FLAGS=-O0;-g1" $cache
cmake --build "$here/build-asan" -j "$jobs" --target qv_tests
# System libraries (Mesa, X11, libdbus through SDL) keep allocations of their
# own until exit; tests/lsan.supp names them by library.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
LSAN_OPTIONS=suppressions="$here/tests/lsan.supp":print_suppressions=0 \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$here/build-asan" --output-on-failure -j "$jobs"
