#!/bin/sh
# Builds the Windows edition (64-bit, x86_64-w64-mingw32) on Debian:
#
#   tools/build-windows.sh [BUILD_DIR]      (default: build-windows/ here)
#
# 1. Installs the Debian packages it needs (tools/install-deps.sh --windows).
# 2. Builds the libraries the program links (SDL2, libepoxy, libsamplerate,
#    zstd, xxhash, zlib) and GoogleTest from Debian's own source packages, fetched
#    with apt-get source through a sources list kept in BUILD_DIR/apt (the
#    machine's apt configuration is not touched). Each is built once and
#    kept under BUILD_DIR/deps by its version, so a second run is cheap.
# 3. Builds the tools that the build itself runs (mkdisk, elf2tos, packprg,
#    card_art_gen, arena_gen, make_corpus, mkicon) for this machine in
#    BUILD_DIR/host, so that Wine never runs during the build.
# 4. Configures and builds the program, its tools and its tests with
#    cmake/mingw-w64-x86_64.cmake, and packs
#    BUILD_DIR/quorvex-VERSION-windows-x64.zip and, from the same files, the
#    installer BUILD_DIR/quorvex-VERSION-windows-x64-setup.exe (NSIS,
#    packaging/windows/quorvex.nsi).
#
# Environment: JOBS (parallel jobs, default the number of cores), CMAKE_ARGS
# (more options for the Windows configure).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-windows}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

"$here/tools/install-deps.sh" --windows

cache=""
if command -v ccache >/dev/null 2>&1; then
    cache="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

# --- Debian's source packages, through a sources list of our own ---------
apt_dir=$out/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_opts="-o Dir::Etc::SourceList=$apt_dir/sources.list -o Dir::Etc::SourceParts=$apt_dir/parts \
-o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache -o Debug::NoLocking=1 -o APT::Sandbox::User=root"
lists_fresh() {
    # The package lists are fetched again after a week.
    [ -n "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -7 2>/dev/null | head -n 1)" ]
}
apt_updated=""
apt_update() {
    [ -n "$apt_updated" ] && return 0
    if ! lists_fresh; then
        # shellcheck disable=SC2086
        apt-get $apt_opts -qq update
    fi
    apt_updated=1
}

deps=$out/deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix"
toolchain=$here/cmake/mingw-w64-x86_64.cmake

# source_version PACKAGE: the newest version of a source package in the lists.
source_version() {
    # shellcheck disable=SC2086
    apt-cache $apt_opts showsrc "$1" 2>/dev/null | sed -n "/^Package: $1\$/,/^\$/s/^Version: //p" |
        sort -V | tail -n 1
}

# fetch PACKAGE: unpacks the package's source under deps/src (once) and
# prints the folder.
fetch() {
    pkg=$1
    version=$(source_version "$pkg")
    if [ -z "$version" ]; then
        echo "build-windows: no source package $pkg in the lists" >&2
        exit 1
    fi
    dir=$deps/src/$pkg-$version
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$deps/src/fetch-$pkg"
        mkdir -p "$deps/src/fetch-$pkg"
        # shellcheck disable=SC2086
        (cd "$deps/src/fetch-$pkg" && apt-get $apt_opts -qq source "$pkg=$version" >/dev/null)
        unpacked=$(find "$deps/src/fetch-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        mv "$unpacked" "$dir"
        rm -rf "$deps/src/fetch-$pkg"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# needs_build PACKAGE: true unless the package's present version is built.
# Sets $src to its unpacked source and $stamp to its stamp file.
needs_build() {
    apt_update
    src=$(fetch "$1")
    stamp=$prefix/.built-$(basename "$src")
    [ ! -f "$stamp" ]
}

cmake_dep() {
    # cmake_dep SOURCE_DIR NAME [options...]
    dep_src=$1
    name=$2
    shift 2
    rm -rf "$deps/build/$name"
    cmake -S "$dep_src" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF $cache \
        -Wno-dev "$@" >"$deps/build-$name.log"
    cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build-$name.log"
    cmake --install "$deps/build/$name" >>"$deps/build-$name.log"
}

licence() {
    # licence NAME FILE: keeps a library's licence text for the zip.
    mkdir -p "$prefix/licences"
    cp "$2" "$prefix/licences/$1.txt"
}

if needs_build libzstd; then
    echo "build-windows: zstd from $(basename "$src")"
    cmake_dep "$src/build/cmake" zstd -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
        -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF
    licence zstd "$src/LICENSE"
    touch "$stamp"
fi
if needs_build xxhash; then
    echo "build-windows: xxhash from $(basename "$src")"
    cmake_dep "$src/cmake_unofficial" xxhash -DXXHASH_BUILD_XXHSUM=OFF
    licence xxhash "$src/LICENSE"
    touch "$stamp"
fi
if needs_build libsamplerate; then
    echo "build-windows: libsamplerate from $(basename "$src")"
    cmake_dep "$src" samplerate -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF \
        -DLIBSAMPLERATE_INSTALL=ON
    licence libsamplerate "$src/COPYING"
    touch "$stamp"
fi
if needs_build zlib; then
    # Only the static library: its DLL's resources are not in Debian's
    # source. zlib.pc names libz, which zlib's CMake build calls zlibstatic
    # on Windows.
    echo "build-windows: zlib from $(basename "$src")"
    z=$deps/build/zlib
    rm -rf "$z"
    # shellcheck disable=SC2086
    cmake -S "$src" -B "$z" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" $cache -Wno-dev >"$deps/build-zlib.log"
    cmake --build "$z" -j "$jobs" --target zlibstatic >>"$deps/build-zlib.log"
    mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
    cp "$src/zlib.h" "$z/zconf.h" "$prefix/include/"
    cp "$z/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$z/zlib.pc" "$prefix/lib/pkgconfig/"
    licence zlib "$src/LICENSE"
    touch "$stamp"
fi
if needs_build libsdl2; then
    echo "build-windows: SDL2 from $(basename "$src")"
    cmake_dep "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
    licence SDL2 "$src/LICENSE.txt"
    touch "$stamp"
fi
if needs_build libepoxy; then
    echo "build-windows: libepoxy from $(basename "$src")"
    cross=$deps/meson-cross.txt
    cat >"$cross" <<EOF
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
cpp = 'x86_64-w64-mingw32-g++-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
pkg-config = 'false'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
    rm -rf "$deps/build/epoxy"
    meson setup "$deps/build/epoxy" "$src" --cross-file "$cross" --prefix "$prefix" --libdir lib \
        --buildtype release -Ddefault_library=static -Dtests=false -Ddocs=false -Dglx=no \
        -Degl=no -Dx11=false >"$deps/build-epoxy.log"
    ninja -C "$deps/build/epoxy" -j "$jobs" install >>"$deps/build-epoxy.log"
    licence libepoxy "$src/COPYING"
    touch "$stamp"
fi
if needs_build googletest; then
    echo "build-windows: GoogleTest from $(basename "$src")"
    cmake_dep "$src" googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON
    touch "$stamp"
fi

# --- the tools the build runs, for this machine ---------------------------
host=$out/host
host_tools="mkdisk elf2tos packprg card_art_gen arena_gen make_corpus mkicon"
# shellcheck disable=SC2086
cmake -S "$here" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release $cache >"$out/host-configure.log"
# shellcheck disable=SC2086
cmake --build "$host" -j "$jobs" --target $host_tools

# --- the Windows edition ---------------------------------------------------
# ctest runs the Windows programs through Wine (CMAKE_CROSSCOMPILING_EMULATOR);
# the build itself never does.
# shellcheck disable=SC2086
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQUORVEX_WINDOWS_DEPS="$prefix" -DQUORVEX_HOST_TOOLS="$host/host-tools.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_WERROR=ON \
    $cache ${CMAKE_ARGS:-}
if [ -n "${BUILD_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$out" -j "$jobs" --target $BUILD_TARGETS
    exit 0
fi
# What a player gets is built and packed first; the tools and tests after.
cmake --build "$out" -j "$jobs" --target quorvex qv_demo_disk qv_icon

# --- the zip a player unpacks anywhere ---------------------------------------
# quorvex.exe (everything linked in, no DLL), the demo disk, the README, the
# licences of the libraries inside it, and an empty game\ folder for the
# game disk.
version=$(sed -n 's/^project(quorvex VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name=quorvex-$version-windows-x64
stage=$out/package/$name
rm -rf "$out/package"
mkdir -p "$stage/demo" "$stage/game" "$stage/licences"
cp "$out/quorvex.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/quorvex.exe"
cp "$out/demo/quorvex-demo.msa" "$stage/demo/"
cp "$here/README.md" "$stage/README.md"
cp "$prefix"/licences/*.txt "$stage/licences/"
printf 'Put the game disk image (.msa or .st) in this folder.\r\n' >"$stage/game/README.txt"
rm -f "$out/$name.zip"
(cd "$out/package" && zip -q -r -X "$out/$name.zip" "$name")
echo "build-windows: $out/$name.zip"

# The installer, from the zip's files and the program's icon (the one
# in quorvex.exe's resources).
rm -f "$out/$name-setup.exe"
makensis -V2 -DVERSION="$version" -DFILES="$stage" -DICON="$out/generated/quorvex.ico" \
    -DOUTFILE="$out/$name-setup.exe" "$here/packaging/windows/quorvex.nsi"
echo "build-windows: $out/$name-setup.exe ($(wc -c <"$out/$name-setup.exe") bytes)"

# --- the tools and the tests ------------------------------------------------
cmake --build "$out" -j "$jobs"
