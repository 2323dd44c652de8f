#!/usr/bin/env bash
# The music reaches the audio output: with SDL's disk driver the PCM written
# during a few seconds of flight is not silent.
source "$(dirname "$0")/common.bash"

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"
start_demo "$1"
wait_for_output "$OUT" "FPS: "
sleep 4 # past the music's fade-in
quit_demo

expected=$'FMOD Init OK\nSONG Loaded OK\nMUSIC started OK\nVOLUME setted OK'
expect_music_lines "$expected"
[ -s "$SDL_DISKAUDIOFILE" ] || fail "no audio written"
# Signed 16-bit samples: the loudest must stand well above silence.
peak="$(od -An -v -td2 -w2 "$SDL_DISKAUDIOFILE" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')"
[ "$peak" -gt 1000 ] || fail "the audio written is silent (peak $peak)"
expect_clean_exit
echo "music_disk: ok (peak $peak)"
