#!/bin/sh
# Checks the Windows installer under Wine, in a Wine prefix of its own:
#   check-installer.sh SETUP.exe VERSION [--run]
# A silent install (/S) puts the program into the local programs folder in
# the installed layout, with its Start menu entry and its uninstall entry;
# with --run the installed program then plays the demo headless and writes
# its log into %LOCALAPPDATA%\Quorvex. A silent uninstall removes the
# program and leaves the user folder; /REMOVEUSERDATA removes that too.
set -eu
setup=$1 version=$2 run=${3:-}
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
[ -f "$start_menu/Quorvex PC.lnk" ] || fail "no Start menu entry"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvex'
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
    fail "uninstall entry lacks version $version"

if [ "$run" = "--run" ]; then
    (cd "$dir/bin" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        wine ./quorvex.exe --demo --headless --frames=30 >"$tmp/out" 2>&1) ||
        { cat "$tmp/out"; fail "the installed program failed"; }
    wineserver -w
    grep -q "installed program: user folder" "$saves/quorvex.log" ||
        fail "no log in $saves saying the program is installed"
    [ ! -e "$dir/bin/userdata" ] || fail "the installed program wrote userdata beside itself"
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
