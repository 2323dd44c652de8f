# Shared steps of the end-to-end tests: start the built demo under the X
# server that xvfb-run provides, wait for it, drive it, and stop it on any
# failure. Usage in a test: source this file, then start_demo <executable> [cwd].

set -euo pipefail

# Each wait is for what a test needs (a line of output, frames drawn, the
# demo's exit), bounded so that a loaded machine meets it: E2E_WAIT seconds,
# ten minutes unless set. A wait that runs out fails with what the demo
# printed.
E2E_WAIT="${E2E_WAIT:-600}"

DEMO_PID=""
WORK_DIR="$(mktemp -d)"
OUT="$WORK_DIR/stdout.txt"
ERR="$WORK_DIR/stderr.txt"

cleanup() {
  if [ -n "$DEMO_PID" ] && kill -0 "$DEMO_PID" 2>/dev/null; then
    kill "$DEMO_PID" 2>/dev/null || true
    wait "$DEMO_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK_DIR"
}
trap cleanup EXIT

# The "FPS: " lines the flight printed, one a frame drawn.
frames_drawn() {
  tr '\r' '\n' < "$OUT" 2>/dev/null | grep -c '^FPS: ' || true
}

fail() {
  echo "FAIL: $*" >&2
  echo "--- demo stdout ($(frames_drawn) frames drawn) ---" >&2
  tr '\r' '\n' < "$OUT" | grep -v '^FPS: ' | tail -n 40 >&2 || true
  echo "--- demo stderr ---" >&2
  tail -n 40 "$ERR" >&2 || true
  exit 1
}

# start_demo <executable> [working directory]
start_demo() {
  local exe="$1" cwd="${2:-$(dirname "$1")}"
  (cd "$cwd" && exec "$exe" > "$OUT" 2> "$ERR") &
  DEMO_PID=$!
}

# wait_for_output <file> <text> [seconds]
wait_for_output() {
  local file="$1" text="$2" limit="${3:-$E2E_WAIT}"
  local deadline=$((SECONDS + limit))
  until grep -qF -- "$text" "$file" 2>/dev/null; do
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended before printing '$text'"
    [ $SECONDS -lt $deadline ] || fail "no '$text' within $limit s"
    sleep 0.2
  done
}

# wait_for_frames <count> [seconds]: the flight prints an "FPS: " line a
# frame; wait until more than <count> frames have been drawn. A loaded
# machine draws slowly, so this counts frames rather than sleeping.
wait_for_frames() {
  local count="$1" limit="${2:-$E2E_WAIT}"
  local deadline=$((SECONDS + limit))
  until [ "$(frames_drawn)" -gt "$count" ]; do
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended after fewer than $count frames"
    [ $SECONDS -lt $deadline ] || fail "the flight did not run: fewer than $count frames within $limit s"
    sleep 0.2
  done
}

# wait_for_exit [seconds]: sets DEMO_STATUS.
wait_for_exit() {
  local limit="${1:-$E2E_WAIT}"
  local deadline=$((SECONDS + limit))
  while kill -0 "$DEMO_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the demo did not end within $limit s"
    sleep 0.2
  done
  DEMO_STATUS=0
  wait "$DEMO_PID" || DEMO_STATUS=$?
  DEMO_PID=""
}

# make_run_copy <executable> <folder>: sets RUN_COPY to a run folder of the
# test's own whose img, shader and sound link to the demo's, except <folder>,
# which holds a link to each of its files so that a test may remove or
# replace single ones (removing the link before writing in its place).
make_run_copy() {
  local run_dir name entry
  run_dir="$(dirname "$1")"
  RUN_COPY="$WORK_DIR/run"
  mkdir -p "$RUN_COPY/$2"
  for name in img shader sound; do
    [ "$name" = "$2" ] || ln -s "$run_dir/$name" "$RUN_COPY/$name"
  done
  for entry in "$run_dir/$2"/*; do
    ln -s "$entry" "$RUN_COPY/$2/$(basename "$entry")"
  done
}

focus_demo_window() {
  local window
  window="$(timeout "$E2E_WAIT" xdotool search --sync --name 'VESKARO')" ||
    fail "no demo window within $E2E_WAIT s"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Ends the flight with Escape and waits for the exit (sets DEMO_STATUS).
quit_demo() {
  focus_demo_window
  xdotool key Escape
  wait_for_exit
}

# Prints the lines the key callback writes, in order, one a line.
key_lines() {
  local lines='X => Key repeat: (ON|OFF)|Y => System keys: (ON|OFF)|ESC => quit program'
  tr '\r' '\n' < "$OUT" | grep -oE "$lines" || true
}

# expect_music_lines <lines>: the music calls' reports on stdout, in order.
expect_music_lines() {
  local lines
  lines="$(grep -E '^(FMOD|SONG|MUSIC|VOLUME) ' "$OUT" || true)"
  [ "$lines" = "$1" ] || fail "music lines were: $lines"
}

expect_no_gl_errors() {
  if grep -q '^GL: ' "$ERR"; then
    fail "OpenGL errors reported"
  fi
}

expect_clean_exit() {
  [ "$DEMO_STATUS" -eq 0 ] || fail "exit status $DEMO_STATUS"
  if grep -qE 'ERROR: AddressSanitizer|runtime error:' "$ERR"; then
    fail "sanitizer report"
  fi
}
