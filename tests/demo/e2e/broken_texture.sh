#!/usr/bin/env bash
# A truncated texture file is reported and replaced by a defined fallback, and
# an 8-bit (alpha) texture is accepted by the core context: the demo runs on
# without OpenGL errors and exits cleanly.
source "$(dirname "$0")/common.bash"

run_dir="$(dirname "$1")"
make_run_copy "$1" img
rm "$RUN_COPY/img/space.tga"
head -c 5000 "$run_dir/img/space.tga" > "$RUN_COPY/img/space.tga"
rm "$RUN_COPY/img/marsbump.tga"
# Uncompressed, 4 x 4 pixels of 8 bits.
{
  printf '\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\10\0'
  printf '\20\40\60\100\120\140\160\200\220\240\260\300\320\340\360\377'
} > "$RUN_COPY/img/marsbump.tga"

start_demo "$1" "$RUN_COPY"
wait_for_output "$OUT" "FPS: "
grep -qxF "TGA file ./img/space.tga: truncated pixel data" "$ERR" ||
  fail "the truncated texture was not reported"
sleep 1
quit_demo
expect_clean_exit
expect_no_gl_errors
echo "broken texture: ok"
