#!/bin/sh
# Runs the tests of a Windows build under Wine:
#   tools/wine-tests.sh BUILD_DIR [LINUX_BUILD [ctest options...]]
# its CTest tests and, given the Linux build, the comparison of the two
# editions' outputs (tools/compare-editions.sh). Meant to run inside the X
# server that test.sh starts (xvfb-run), so that Wine's
# windows and OpenGL (Mesa's llvmpipe) have a display. The Wine prefix lives
# in BUILD_DIR/wine (made on the first run); its wineserver is started here
# first, as a persistent server (-p) inside this X server: a server started
# by a test would inherit that test's output pipe and keep ctest waiting,
# and a server keeps the display size it first saw. It is stopped at the
# end. Wine's sound drivers are switched off (no sound device here: SDL
# falls back to its own dummy output) and so are the .NET and HTML engine
# installers of a new prefix.
set -e
build=$(cd "$1" && pwd)
linux=${2:-}
[ $# -ge 2 ] && shift 2 || shift $#
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv=d;mscoree,mshtml="
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
mkdir -p "$WINEPREFIX"
wineserver -p
# The prefix's services (and the desktop process that windows need) are
# started here, with their output going nowhere: started by a test, they
# would keep its output pipe, and ctest would wait for them.
wine wineboot </dev/null >/dev/null 2>&1 || true
status=0
ctest --test-dir "$build" --output-on-failure --timeout 240 "$@" || status=$?
if [ -n "$linux" ]; then
    "$(dirname "$0")/compare-editions.sh" "$linux" "$build" || status=1
fi
wineserver -k || true
exit $status
