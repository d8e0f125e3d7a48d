#!/bin/sh
# Installs the Debian packages the build and the tests need, once.
# Cheap when everything is already there: dpkg is asked first, apt only when
# something is missing.
set -e
packages="cmake ninja-build g++ pkg-config libgtest-dev libsdl2-dev libepoxy-dev \
libsamplerate0-dev libzstd-dev libxxhash-dev zlib1g-dev gcc-m68k-linux-gnu binutils-m68k-linux-gnu xvfb xauth \
libgl1-mesa-dri libx11-dev xdotool dosfstools mtools"
# The Debian package and its checks: dpkg-shlibdeps finds the dependencies,
# lintian, desktop-file-validate, appstreamcli, man and file check what is
# installed; makensis builds the Windows installer.
packages="$packages dpkg-dev fakeroot lintian desktop-file-utils appstream man-db file gzip nsis"
# The fuzzing build (fuzz/run.sh): clang with libFuzzer and the sanitizer
# run-times.
if [ "$1" = "--fuzz" ]; then
    packages="$packages clang libclang-rt-14-dev"
fi
# The Windows edition (tools/build-windows.sh): the mingw-w64 cross
# compilers, the tools that build its libraries from Debian's source
# packages, Wine to run its tests, zip to pack it and unzip to check the
# zip as a player unpacks it.
if [ "$1" = "--windows" ]; then
    packages="$packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
mingw-w64-x86-64-dev dpkg-dev meson python3 wine wine64 zip unzip"
fi
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends $missing
