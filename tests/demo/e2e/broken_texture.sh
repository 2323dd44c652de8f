#!/usr/bin/env bash
# A truncated texture file is reported and replaced by a defined fallback:
# the demo runs on without OpenGL errors and exits cleanly.
source "$(dirname "$0")/common.bash"

run_dir="$(dirname "$1")"
cwd="$WORK_DIR/run"
mkdir -p "$cwd/img"
ln -s "$run_dir/shader" "$cwd/shader"
ln -s "$run_dir/sound" "$cwd/sound"
for image in "$run_dir"/img/*; do
  ln -s "$image" "$cwd/img/$(basename "$image")"
done
rm "$cwd/img/space.tga"
head -c 5000 "$run_dir/img/space.tga" > "$cwd/img/space.tga"

start_demo "$1" "$cwd"
wait_for_output "$OUT" "FPS: " 90
grep -qxF "TGA file ./img/space.tga: truncated pixel data" "$ERR" ||
  fail "the truncated texture was not reported"
sleep 1
focus_demo_window
xdotool key Escape
wait_for_exit 30
expect_clean_exit
expect_no_gl_errors
echo "broken texture: ok"
