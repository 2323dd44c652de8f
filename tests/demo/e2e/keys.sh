#!/usr/bin/env bash
# Keys reach the demo through the window: X twice toggles key repeat off and
# on, Escape ends the flight and the program exits cleanly.
source "$(dirname "$0")/common.bash"

start_demo "$1"
wait_for_output "$OUT" "FPS: "
focus_demo_window
xdotool key x
sleep 0.5
xdotool key x
sleep 0.5
xdotool key Escape
wait_for_exit

expected=$'X => Key repeat: OFF\nX => Key repeat: ON\nESC => quit program'
[ "$(key_lines)" = "$expected" ] || fail "key lines were: $(key_lines)"
expect_clean_exit
expect_no_gl_errors
echo "keys: ok"
