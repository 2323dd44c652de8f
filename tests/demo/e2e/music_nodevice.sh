#!/usr/bin/env bash
# Without a usable audio device the four failures are reported in order and
# the flight runs on silently until Escape.
source "$(dirname "$0")/common.bash"

export SDL_AUDIODRIVER=no-such-driver
start_demo "$1"
wait_for_output "$OUT" "FPS: "
wait_for_frames 10
quit_demo

expected=$'FMOD Init Failed!\nSONG Loaded Failed!\nMUSIC started Failed!\nVOLUME setted Failed!'
expect_music_lines "$expected"
expect_clean_exit
expect_no_gl_errors
echo "music_nodevice: ok"
