#!/bin/sh
# The Linux and Windows editions give the same bytes for the same runs:
#   tools/compare-editions.sh LINUX_BUILD WINDOWS_BUILD
# Each run (both games of the demo disk and of the stand-in disk, with
# presses) is made by both programs, headless: the RAM dump, the frame
# shot, the WAV capture and the save state must be byte-identical. Then each
# edition loads the state either wrote and runs on to the same last frame;
# the RAM dumps must agree with each other and with the whole run. Last,
# windowed runs through both presenters, in a window and in full screen,
# must give the same launcher pictures. Runs
# inside the Wine set-up of tools/wine-tests.sh (its environment and
# running wineserver), which calls it.
set -e
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
work=$windows/compare
rm -rf "$work"
mkdir -p "$work"

failures=0
runs=0

# run EDITION NAME ARGS...: one run into $work/EDITION/NAME/.
run() {
    local edition=$1 run_name=$2 out
    shift 2
    out=$work/$edition/$run_name
    mkdir -p "$out/user"
    if [ "$edition" = linux ]; then
        "$linux/quorvex" --userdata="$out/user" "$@" >"$out/log.txt" 2>&1
    else
        SDL_AUDIODRIVER=dummy wine "$windows/quorvex.exe" --userdata="$out/user" "$@" \
            >"$out/log.txt" 2>&1
    fi
}

same() {
    # same NAME FILE: the file of both editions' run NAME is byte-identical.
    runs=$((runs + 1))
    if cmp -s "$work/linux/$1/$2" "$work/windows/$1/$2" && [ -s "$work/linux/$1/$2" ]; then
        echo "same: $1 $2"
    else
        echo "DIFFERENT: $1 $2" >&2
        failures=$((failures + 1))
    fi
}

# compare NAME FRAMES ARGS...: both editions, every output compared.
# (The dump and the shot are of the last frame, FRAMES - 1.)
compare() {
    local name=$1 frames=$2 state_frame last edition dir from
    shift 2
    state_frame=$((frames / 2))
    last=$((frames - 1))
    for edition in linux windows; do
        dir=$work/$edition/$name
        run "$edition" "$name" --headless --frames="$frames" --dump="$last:$dir/ram.bin" \
            --shot="$last:$dir/shot.bmp" --wav="$dir/sound.wav" \
            --save-state="$state_frame:$dir/state.qvs" "$@"
    done
    for file in ram.bin shot.bmp sound.wav state.qvs; do same "$name" "$file"; done
    # Each loads the other's state and runs on to the same RAM.
    # A loaded state goes on counting from its frame, so the dump is of the
    # same frame as the whole run's, and must equal it too.
    for edition in linux windows; do
        for from in linux windows; do
            run "$edition" "$name-from-$from" --headless --load-state="$work/$from/$name/state.qvs" \
                --frames="$frames" --dump="$last:$work/$edition/$name-from-$from/ram.bin" "$@"
        done
    done
    same "$name-from-windows" ram.bin
    same "$name-from-linux" ram.bin
    runs=$((runs + 1))
    if cmp -s "$work/linux/$name/ram.bin" "$work/windows/$name-from-linux/ram.bin"; then
        echo "same: $name ram.bin, whole and from the state"
    else
        echo "DIFFERENT: $name ram.bin, whole and from the state" >&2
        failures=$((failures + 1))
    fi
}

demo_disk=$linux/demo/quorvex-demo.msa
standin_disk=$linux/disks/qv_standin_disk.msa
compare demo-arena 600 --disk="$demo_disk" --program=QVRX1MEG.PRG \
    --press=60:j1fire:3 --press=70:j1right:20 --press=90:j1up:60 --press=70:j0left:30 \
    --press=200:aim90:40 --press=300:aim225:40
compare demo-sparks 600 --disk="$demo_disk" --program=VELKSPAR.PRG \
    --press=20:mleft:2 --press=60:mleft:2 "--press=70:mx 20:4" "--press=70:my -10:4" \
    --press=100:mleft:2
compare standin-main 400 --disk="$standin_disk" --program=QVRX1MEG.PRG \
    --poke=20:52FC4:1FDA --poke=20:8616:1 --aim=analog --press=30:aim30:3 --press=80:aim200:20
compare standin-second 400 --disk="$standin_disk" --program=VELKSPAR.PRG \
    --press=20:mleft:2 "--press=70:mx 20:4" --press=100:mleft:2

# Windowed runs, through OpenGL (with the CRT) and the software presenter,
# in a window and in full screen: the launcher's frame, shot by both
# programs. (A game's window shot, --rshot, is left out: under load the
# paced loop may skip drawing a frame, and the shot then shows an earlier
# one, on either platform.)
for renderer in opengl software; do
    for mode in window fullscreen; do
        name=window-$renderer-$mode
        for edition in linux windows; do
            QUORVEX_RENDERER=$renderer SDL_AUDIODRIVER=dummy run "$edition" "$name" --demo --$mode \
                --lframes=10 --lshot="10:$work/$edition/$name/launcher.bmp"
        done
        same "$name" launcher.bmp
    done
done

echo "$((runs - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
