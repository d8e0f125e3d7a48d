#!/bin/sh
# Checks the Windows installer under Wine, in a Wine prefix of its own:
#   check-installer.sh SETUP.exe VERSION [--run [ZIP]]
# A silent install (/S) puts the program into the local programs folder in
# the installed layout, with its Start menu entry and its uninstall entry;
# with --run the installed program then plays the demo headless and writes
# its log into %LOCALAPPDATA%\Quorvex and nothing beside itself. Given the
# portable zip too, the program unpacked from it plays the demo and keeps
# its log in userdata\ beside itself, leaving %LOCALAPPDATA%\Quorvex alone.
# A silent uninstall removes the program and leaves the user folder;
# /REMOVEUSERDATA removes that too.
set -eu
setup=$1 version=$2 run=${3:-} zip=${4:-}
[ -z "$zip" ] || zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
tmp=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_wait() { wine "$@" >/dev/null 2>&1; wineserver -w; }

wine_wait wineboot --init
user=$(ls "$WINEPREFIX/drive_c/users" | grep -v '^Public$' | head -n 1)
local_data=$WINEPREFIX/drive_c/users/$user/AppData/Local
start_menu="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
dir=$local_data/Programs/Quorvex
saves=$local_data/Quorvex

wine_wait "$setup" /S
for f in bin/quorvex.exe share/quorvex/demo/quorvex-demo.msa share/quorvex/quorvex.ico \
    uninstall.exe; do
    [ -f "$dir/$f" ] || fail "not installed: $f"
done
for f in demo game userdata; do
    [ ! -e "$dir/bin/$f" ] || fail "bin\\$f installed: the installed program's data lives elsewhere"
done
[ -f "$start_menu/Quorvex PC.lnk" ] || fail "no Start menu entry"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvex'
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
    fail "uninstall entry lacks version $version"

# demo_run FOLDER WHAT: quorvex.exe in FOLDER plays the demo headless.
demo_run() {
    (cd "$1" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        wine ./quorvex.exe --demo --headless --frames=30 >"$tmp/out" 2>&1) ||
        { cat "$tmp/out"; fail "$2 failed"; }
    wineserver -w
}
if [ "$run" = "--run" ]; then
    demo_run "$dir/bin" "the installed program"
    grep -q "installed program: user folder" "$saves/quorvex.log" ||
        fail "no log in $saves saying the program is installed"
    [ ! -e "$dir/bin/userdata" ] || fail "the installed program wrote userdata beside itself"
    if [ -n "$zip" ]; then
        cp "$saves/quorvex.log" "$tmp/installed.log"
        mkdir -p "$tmp/portable"
        (cd "$tmp/portable" && unzip -q "$zip")
        portable=$(find "$tmp/portable" -name quorvex.exe -exec dirname {} \; | head -n 1)
        [ -n "$portable" ] || fail "no quorvex.exe in $zip"
        demo_run "$portable" "the program from the zip"
        [ -f "$portable/userdata/quorvex.log" ] || fail "the zip's program kept no userdata\\ beside itself"
        if grep -q "installed program" "$portable/userdata/quorvex.log"; then
            fail "the zip's program took itself for installed"
        fi
        cmp -s "$saves/quorvex.log" "$tmp/installed.log" ||
            fail "the zip's program wrote into $saves"
    fi
else
    mkdir -p "$saves" && echo "analog_aim=1" >"$saves/settings.txt"
fi

wine_wait "$dir/uninstall.exe" /S
sleep 2
wineserver -w
[ ! -e "$dir" ] || fail "program folder left: $(find "$dir")"
[ ! -e "$start_menu/Quorvex PC.lnk" ] || fail "Start menu entry left"
[ -f "$saves/settings.txt" ] || fail "the uninstaller removed the player's folder"

wine_wait "$setup" /S
wine_wait "$dir/uninstall.exe" /S /REMOVEUSERDATA
sleep 2
wineserver -w
[ ! -e "$saves" ] || fail "/REMOVEUSERDATA left $saves"
echo "installer: all checks passed ($(wc -c <"$setup") bytes)"
