#!/usr/bin/env bash
# The generated model files are read through the RUD mesh loader: four
# loader reports in the scene's order without a failure line, and in the
# opening still the sun, the planets and the moons change the picture
# against a run without the "rud" folder.
source "$(dirname "$0")/common.bash"

# snapshot <working directory> <png>: runs the demo there, takes the opening
# still and ends the run with Escape.
snapshot() {
  start_demo "$EXE" "$1"
  wait_for_output "$OUT" "FPS: "
  wait_for_frames 30
  import -window root "$2"
  quit_demo
  expect_clean_exit
  expect_no_gl_errors
}

EXE="$1"
with_models="$WORK_DIR/with.png"
without_models="$WORK_DIR/without.png"
snapshot "$(dirname "$EXE")" "$with_models"

files="$(grep -oE '^RUD version number for file [^ ]+ is 6\.1\.0$' "$OUT" | awk '{print $6}' | paste -sd' ')"
expected="./rud/testsphere.rud ./rud/saturnring.rud ./rud/phobos2.rud ./rud/deimos2.rud"
[ "$files" = "$expected" ] || fail "loader reports were for: $files"
[ "$(grep -c '^Node is a Mesh$' "$OUT")" -eq 4 ] || fail "not four meshes reported"
if grep -qE '(Reading|Importing) File failed|File Format not recognized' "$OUT"; then
  fail "a loader failure line"
fi

make_run_copy "$1" rud
rm -rf "$RUN_COPY/rud"
snapshot "$RUN_COPY" "$without_models"
grep -q '^Reading File failed: ' "$OUT" || fail "the run without models read them"

differing="$(compare -metric AE "$with_models" "$without_models" null: 2>&1 || true)"
[ "${differing%%.*}" -gt 1000 ] 2>/dev/null || fail "the models changed only $differing pixels"
echo "models: ok ($differing pixels differ)"
