#!/usr/bin/env bash
# Without "./shader/minimal.frag" the demo says so, reports the minimal
# program as not built, and still runs until Escape without crashing.
source "$(dirname "$0")/common.bash"

run_dir="$(dirname "$1")"
cwd="$WORK_DIR/run"
mkdir -p "$cwd/shader"
ln -s "$run_dir/img" "$cwd/img"
ln -s "$run_dir/sound" "$cwd/sound"
cp "$run_dir"/shader/* "$cwd/shader/"
rm "$cwd/shader/minimal.frag"

start_demo "$1" "$cwd"
wait_for_output "$OUT" "FPS: " 90
grep -qxF "Fragment shader file ./shader/minimal.frag does not exist." "$ERR" ||
  fail "no message about the missing fragment shader"
grep -qxF "Could not compile minimal shader program." "$ERR" || fail "no build failure on stderr"
grep -qF "Could not compile minimal shader program." "$OUT" || fail "no build failure on stdout"
focus_demo_window
xdotool key Escape
wait_for_exit 30
expect_clean_exit
echo "missing shader: ok"
