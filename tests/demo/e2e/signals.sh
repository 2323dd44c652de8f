#!/usr/bin/env bash
# Ctrl+C (SIGINT) and SIGTERM end the flight as Escape does: the demo leaves
# its frame loop, cleans up and exits with status 0, also while its music
# plays.
source "$(dirname "$0")/common.bash"

for signal in INT TERM; do
  start_demo "$1"
  wait_for_output "$OUT" "FPS: "
  kill -s "$signal" "$DEMO_PID"
  wait_for_exit
  expect_clean_exit
  expect_no_gl_errors
done
echo "signals: ok"
