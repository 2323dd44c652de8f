#!/usr/bin/env bash
# Without "./shader/minimal.frag" the demo says so, reports the minimal
# program as not built, and still runs until Escape without crashing.
source "$(dirname "$0")/common.bash"

make_run_copy "$1" shader
rm "$RUN_COPY/shader/minimal.frag"

start_demo "$1" "$RUN_COPY"
wait_for_output "$OUT" "FPS: "
grep -qxF "Fragment shader file ./shader/minimal.frag does not exist." "$ERR" ||
  fail "no message about the missing fragment shader"
grep -qxF "Could not compile minimal shader program." "$ERR" || fail "no build failure on stderr"
grep -qF "Could not compile minimal shader program." "$OUT" || fail "no build failure on stdout"
quit_demo
expect_clean_exit
echo "missing shader: ok"
