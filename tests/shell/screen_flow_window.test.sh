#!/usr/bin/env bash
# The game from start-up to the menu in its own window on a virtual X display, with a player
# who has played before: pictures of the publisher splash, the intro, the loading screen (then a
# click) and the main menu, taken from the display and kept in <build>/flow-screens/ for looking
# at. Skipped when Xvfb or xdotool is missing.
set -u
build="$1"
shot="$build/tests/screenshot_x11"
out="$build/flow-screens"
. "$(dirname "$0")/../support/game_window.sh"
game_window_setup "$build" 191 240

mkdir -p "$work/share/Quillmoor" "$out"
rm -f "$out"/*.png
# Windowed, the custom cursor on; one user, Ailsa, the current one (UTF-16 with its mark).
printf '\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01' > "$work/share/Quillmoor/settings.dat"
printf '\xff\xfe1\x00\r\x00\n\x00A\x00i\x00l\x00s\x00a\x00\r\x00\n\x000\x00\r\x00\n\x00' > "$work/share/Quillmoor/users.dat"

start_game
wait_for_splash
at 1.2; take splash      # held from 0.5 s to 2.5 s
at 4.4; take intro       # the standing scene: 4.0 s to 5.0 s
at 9.5; take loading     # the bar is full from about 8.1 s, and the prompt waits
# A press and its release within one frame is never seen: hold the button a little.
xdotool mousemove --window "$win" 400 300 mousedown 1; sleep 0.2; xdotool mouseup 1
at 13.0; take menu       # the fade to the menu takes about 1.7 s

kill -0 "$pid" 2>/dev/null || { echo "the game ended"; cat "$work/out.txt"; exit 1; }
for name in splash intro loading menu; do
  [ -s "$out/$name.png" ] || { echo "empty picture $name"; exit 1; }
done
cmp -s "$out/loading.png" "$out/menu.png" && { echo "the click did not reach the menu"; exit 1; }
xdotool windowfocus "$win"; xdotool key alt+F4
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"; rc=$?
pid=""
[ $rc -eq 0 ] || { echo "exit code $rc"; cat "$work/out.txt"; exit 1; }
echo "screen flow window: ok"
