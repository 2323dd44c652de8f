#!/usr/bin/env bash
# A truncated texture file is reported and replaced by a defined fallback, and
# an 8-bit (alpha) texture is accepted by the core context: the demo runs on
# without OpenGL errors and exits cleanly.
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
rm "$cwd/img/marsbump.tga"
# Uncompressed, 4 x 4 pixels of 8 bits.
{
  printf '\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\10\0'
  printf '\20\40\60\100\120\140\160\200\220\240\260\300\320\340\360\377'
} > "$cwd/img/marsbump.tga"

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
