#!/usr/bin/env bash
# After some flight the window shows a picture (not one flat colour), and the
# picture changes as the flight goes on.
source "$(dirname "$0")/common.bash"

start_demo "$1"
wait_for_output "$OUT" "FPS: "
wait_for_frames 30
first="$WORK_DIR/first.png"
second="$WORK_DIR/second.png"
import -window root "$first"
deviation="$(convert "$first" -format '%[fx:standard_deviation]' info:)"
awk -v d="$deviation" 'BEGIN { exit !(d > 0.001) }' || fail "uniform screenshot ($deviation)"

# The camera holds still for the first seconds; poll until the picture moves.
changed=""
for _ in $(seq 1 30); do
  sleep 0.5
  import -window root "$second"
  differing="$(compare -metric AE "$first" "$second" null: 2>&1 || true)"
  if [ "${differing%%.*}" -gt 0 ] 2>/dev/null; then
    changed=yes
    break
  fi
done
[ -n "$changed" ] || fail "the picture did not change"

quit_demo
expect_clean_exit
expect_no_gl_errors
echo "screenshots: ok (deviation $deviation, $differing pixels changed)"
