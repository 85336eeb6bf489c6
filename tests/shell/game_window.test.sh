#!/usr/bin/env bash
# The game's own window on a virtual X display: it comes up as "Quillmoor" at 800 x 600, switches
# to full screen and back on Alt+Enter without ending, and ends with exit code 0 on Alt+F4 and on its close
# button. Skipped when Xvfb or xdotool is missing.
set -u
build="$1"
. "$(dirname "$0")/../support/game_window.sh"
game_window_setup "$build" 141 190
start() { start_game "$@"; }

# Waits for the game to end and checks its exit code.
finish() {
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "$1: the game did not end"; kill -9 "$pid"; exit 1; fi
  wait "$pid"; rc=$?
  [ $rc -eq 0 ] || { echo "$1: exit code $rc"; cat "$work/out.txt"; exit 1; }
  echo "$1: exit code 0"
}

size() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
# Waits up to 5 s for the window to have the size $1.
wait_size() {
  for _ in $(seq 1 50); do [ "$(size)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

start
wait_size 800x600 || { echo "window is $(size), not 800x600"; exit 1; }
# Without a window manager the display does not show full screen; the switch there and back
# must leave the game running in its window.
xdotool windowfocus "$win"; xdotool key alt+Return; sleep 0.5
xdotool windowfocus "$win"; xdotool key alt+Return; sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "the game ended on Alt+Enter"; cat "$work/out.txt"; exit 1; }
wait_size 800x600 || { echo "window back is $(size), not 800x600"; exit 1; }
xdotool windowfocus "$win"; xdotool key alt+F4
finish "Alt+F4"

start
sleep 0.5
"$build/tests/close_window_x11" "$win"
finish "close"
echo "game window: ok"
