#!/usr/bin/env bash
# The game's own window on a virtual X display: it comes up as "Quillmoor" at 800 x 600, switches
# to full screen and back on Alt+Enter without ending, and ends with exit code 0 on Alt+F4 and on its close
# button. What a player meets first: started from a folder without "play.url", the game shows its
# message box titled "Quillmoor" (before any window of its own), a key closes it, the exit code is
# 0 and nothing is written; "-windowed" on a first run gives an 800 x 600 window and leaves the
# full-screen setting as it was. Skipped when Xvfb or xdotool is missing.
set -u
build="$1"
. "$(dirname "$0")/../support/game_window.sh"
game_window_setup "$build" 141 190
window_x11="$build/tests/window_x11"
[ -x "$window_x11" ] || { echo "missing $window_x11"; exit 1; }
start() { start_game "$@"; }
# Waits for the game to end and checks its exit code.
finish() {
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "$1: the game did not end"; kill -9 "$pid"; exit 1; fi
  wait "$pid"; rc=$?
  pid=""
  [ $rc -eq 0 ] || { echo "$1: exit code $rc"; cat "$work/out.txt"; exit 1; }
  echo "$1: exit code 0"
}

size() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
# Waits up to 20 s for the window to have the size $1.
wait_size() {
  for _ in $(seq 1 200); do [ "$(size)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

# No "play.url": the message box, closed by a key; nothing is written.
mkdir "$work/empty"
(cd "$work/empty" && exec env -u QUILLMOOR_NO_MESSAGE_BOXES "$game" >"$work/out.txt" 2>&1) &
pid=$!
win=""
for _ in $(seq 1 300); do
  win=$("$window_x11" find Quillmoor | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || { echo "no message box"; cat "$work/out.txt"; exit 1; }
grep -q "Some files are corrupt. The game may not run. Please reinstall the game" "$work/out.txt" ||
  { echo "the message is not on standard error"; cat "$work/out.txt"; exit 1; }
sleep 0.3
kill -0 "$pid" 2>/dev/null || { echo "the game did not wait for the box"; exit 1; }
xdotool windowfocus "$win" 2>/dev/null; xdotool key Return
finish "message box"
[ ! -e "$work/share" ] || { echo "the user folder was written"; find "$work/share"; exit 1; }
[ -z "$(ls -A "$work/run")" ] || { echo "the runtime folder was written"; ls -A "$work/run"; exit 1; }

# A first run with -windowed: an 800 x 600 window, and the full-screen setting stays on.
start
wait_size 800x600 || { echo "window is $(size), not 800x600"; exit 1; }
xdotool windowfocus "$win"; xdotool key alt+F4
finish "first run"
settings=$(od -An -tx1 "$work/share/Quillmoor/settings.dat" | tr -d ' \n')
# Effects 1.0, music 0.6, custom cursor 1, full screen 1, extra effects 1.
[ "$settings" = "0000803f9a99193f010101" ] || { echo "settings.dat: $settings"; exit 1; }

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
"$window_x11" close "$win"
finish "close"
echo "game window: ok"
