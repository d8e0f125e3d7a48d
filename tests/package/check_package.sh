#!/bin/sh
# The program installed as a player gets it, checked and run from there:
#   check_package.sh install BUILD VERSION   cmake --install into a temporary root
#   check_package.sh deb BUILD VERSION       the Debian package (CPack), unpacked
#   check_package.sh nsis BUILD VERSION      the Windows installer script, built
#                                            by makensis from stand-in files
#                                            and tried under Wine
# Each checks the desktop entry, the metadata, the icons and the manual page
# with the desktop's own tools, then runs the installed program headless on
# its demo disk and on a disk in the per-user game/ folder, with a home of its
# own, and checks that it wrote into the per-user data folder only.
set -eu
mode=$1 build=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$tmp/root
case $mode in
install)
    cmake --install "$build" --prefix "$root/usr" >/dev/null
    ;;
deb)
    # Made here from the build's CPack configuration, into the temporary
    # folder, so a package left in the build folder is not taken for it.
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null
    deb=$tmp/pkg/quorvex_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no package $deb"
    info=$(dpkg-deb -I "$deb")
    echo "$info"
    echo "$info" | grep -q "^ Version: $version\$" || fail "package version is not $version"
    for lib in libsdl2-2.0-0 libepoxy0 libsamplerate0 libzstd1 libxxhash0 libc6; do
        echo "$info" | grep "^ Depends:" | grep -q "$lib " || fail "Depends lacks $lib"
    done
    # Errors and warnings fail; the remaining infos are listed.
    lintian --fail-on error,warning --display-level ">=info" "$deb" 2>&1 ||
        fail "lintian reports errors or warnings"
    dpkg-deb -x "$deb" "$root"
    [ -f "$root/usr/share/doc/quorvex/copyright" ] || fail "no copyright file"
    ;;
nsis)
    # The installer's own work (layout, Start menu, uninstall entry, the
    # user folder kept) on stand-in files: the Windows edition itself is
    # built elsewhere.
    here=$(cd "$(dirname "$0")" && pwd)
    # The icon file: 16, 32 and 48 pixels as 32-bit bitmaps (a 40-byte
    # header, width, twice the height for the mask), 256 pixels as a PNG.
    ico=$build/generated/quorvex.ico
    num() { od -An -t"$1" -j "$2" -N"$3" "$ico" | tr -d ' '; }
    [ "$(num u2 0 2)/$(num u2 2 2)/$(num u2 4 2)" = "0/1/4" ] || fail "$ico: not an icon of 4 images"
    i=0
    for size in 16 32 48 256; do
        at=$((6 + 16 * i))
        [ "$(num u1 "$at" 1)" = $((size % 256)) ] || fail "$ico: image $i is not $size pixels"
        offset=$(num u4 $((at + 12)) 4)
        if [ "$size" = 256 ]; then
            [ "$(num x1 "$offset" 8)" = 89504e470d0a1a0a ] || fail "$ico: $size pixels not a PNG"
        else
            [ "$(num u4 "$offset" 4)/$(num u4 $((offset + 4)) 4)/$(num u4 $((offset + 8)) 4)" = \
                "40/$size/$((size * 2))" ] && [ "$(num u2 $((offset + 14)) 2)" = 32 ] ||
                fail "$ico: $size pixels not a 32-bit bitmap"
        fi
        i=$((i + 1))
    done
    files=$tmp/files
    mkdir -p "$files/demo" "$files/game" "$files/userdata"
    printf 'Put the game disk here.' >"$files/game/README.txt"
    printf 'MZ' >"$files/quorvex.exe"
    printf 'stand-in' >"$files/SDL2.dll"
    printf 'not installed' >"$files/userdata/quorvex.log"
    cp "$build/demo/quorvex-demo.msa" "$files/demo/"
    setup=$tmp/quorvex-$version-windows-x64-setup.exe
    makensis -V2 -DVERSION="$version" -DFILES="$files" -DICON="$build/generated/quorvex.ico" \
        -DOUTFILE="$setup" "$here/../../packaging/windows/quorvex.nsi"
    sh "$here/../../packaging/windows/check-installer.sh" "$setup" "$version"
    exit 0
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

usr=$root/usr
for f in bin/quorvex share/quorvex/demo/quorvex-demo.msa \
    share/applications/org.quorvex.Quorvex.desktop \
    share/metainfo/org.quorvex.Quorvex.metainfo.xml share/man/man6/quorvex.6.gz \
    share/doc/quorvex/copyright share/doc/quorvex/changelog.gz; do
    [ -f "$usr/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$usr/share/applications/org.quorvex.Quorvex.desktop" ||
    fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.quorvex.Quorvex.metainfo.xml" ||
    fail "AppStream metadata"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/org.quorvex.Quorvex.metainfo.xml" ||
    fail "metadata lacks release $version"
for size in 16 22 24 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/quorvex.png
    file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "icon $icon: $(file "$icon")"
done
# The page formats without a warning from groff.
warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man6/quorvex.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
zcat "$usr/share/man/man6/quorvex.6.gz" | grep -q "Quorvex PC $version" ||
    fail "manual page lacks the version"

# Running it as a player would: from the installed root, a home of its own,
# no display (SDL's dummy drivers).
home=$tmp/home
mkdir -p "$home"
listing() { (cd "$root" && find . | sort); }
before=$(listing)
# run OPTION...: with $run_env (VAR=VALUE words) added to the environment.
run_env=""
run() {
    env -i PATH=/usr/bin:/bin HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $run_env \
        "$usr/bin/quorvex" --headless --frames=30 "$@" >"$tmp/out" 2>&1 || {
        cat "$tmp/out"
        fail "the installed program failed"
    }
}
expect() { grep -qF -- "$1" "$tmp/out" || { cat "$tmp/out"; fail "log lacks: $1"; }; }

"$usr/bin/quorvex" --version | grep -qx "Quorvex PC $version" || fail "--version"

data=$home/.local/share/quorvex
run --demo
expect "installed program: user folder $data"
expect "disk $usr/share/quorvex/demo/quorvex-demo.msa: 2 files"
[ -f "$data/quorvex.log" ] || fail "no log in $data"
[ -f "$data/settings.txt" ] || fail "no settings in $data"

# A game disk in the per-user game/ folder is found (the demo disk under
# another name stands in for it).
mkdir -p "$data/game"
cp "$usr/share/quorvex/demo/quorvex-demo.msa" "$data/game/mine.msa"
run
expect "disk $data/game/mine.msa: 2 files"
if grep -q "playing the demo disk" "$tmp/out"; then fail "took the demo disk"; fi

# XDG_DATA_HOME moves the per-user folder.
run_env="XDG_DATA_HOME=$tmp/xdg"
run --demo
expect "installed program: user folder $tmp/xdg/quorvex"
[ -f "$tmp/xdg/quorvex/quorvex.log" ] || fail "no log in $tmp/xdg/quorvex"

[ "$(listing)" = "$before" ] || fail "the program wrote into its installed folders"
echo "package $mode: all checks passed"
