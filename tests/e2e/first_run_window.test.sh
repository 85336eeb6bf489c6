#!/usr/bin/env bash
# The first start in the game's own window on a virtual X display, with real mouse clicks and
# keys: the headless player plays the first start to the first level's board and tells which
# input it chose in which frame; the same input is then sent to the real game with xdotool, a
# little later each time, since the game waits for the player at every step. The name reaches
# users.dat, the first level's board comes, and Alt+F4 ends the game with exit code 0. Pictures
# of the name typed and of the level, taken from the display, are kept in
# <build>/e2e-pictures/window (the headless run's own in its folder "headless"). Skipped when
# Xvfb or xdotool is missing.
set -u
build="$1"
shot="$build/tests/screenshot_x11"
out="$build/e2e-pictures/window"
. "$(dirname "$0")/../support/game_window.sh"
game_window_setup "$build" 341 390
rm -rf "$out"
mkdir -p "$out" "$out/headless"

# The headless run, in a program folder of its own next to the built data.
headless="$work/headless"
mkdir -p "$headless/share/Quillmoor" "$headless/run"
chmod 700 "$headless/run"
cp "$build/tests/e2e_player" "$headless/"
for item in Resources logodata Publishers; do ln -s "$build/game/$item" "$headless/$item"; done
cp "$work/play.url" "$headless/"
(cd "$headless" && XDG_DATA_HOME="$headless/share" XDG_RUNTIME_DIR="$headless/run" \
  ./e2e_player first-level "$out/headless" -windowed >"$headless/out.txt" 2>&1)
rc=$?
if [ $rc -ne 0 ] || grep -q "^@ stuck" "$headless/out.txt"; then
  echo "the headless run failed ($rc)"; cat "$headless/out.txt"; exit 1
fi
grep "^@ input " "$headless/out.txt" >"$work/inputs.txt"
[ -s "$work/inputs.txt" ] || { echo "the headless run chose no input"; exit 1; }

# The real game: windowed, as a player who left full screen has it.
mkdir -p "$work/share/Quillmoor"
printf '\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01' > "$work/share/Quillmoor/settings.dat"
start_game
wait_for_splash

# Each input 1.5 s later than in the headless run (25 frames a second) plus 0.7 s for each one
# before it, so that slower real frames never make it early.
n=0
while read -r _ _ frame kind a b; do
  at "$(echo "$frame / 25 + 1.5 + $n * 0.7" | bc -l)"
  n=$((n + 1))
  kill -0 "$pid" 2>/dev/null || { echo "the game ended before input $n"; cat "$work/out.txt"; exit 1; }
  case "$kind" in
    click)
      # A press and its release within one frame is never seen: hold the button a little.
      xdotool mousemove --window "$win" "$a" "$b" sleep 0.1 mousedown 1 sleep 0.2 mouseup 1 ;;
    type)
      xdotool windowfocus "$win"; xdotool type --delay 100 "$a" ;;
    key)
      # Alt+F4 ends the run: the last picture first.
      take level
      xdotool windowfocus "$win"; xdotool key alt+F4 ;;
  esac
  [ "$kind $a" = "type Ann" ] && { sleep 0.8; take name; }
done <"$work/inputs.txt"

for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "the game did not end on Alt+F4"; cat "$work/out.txt"; exit 1; }
wait "$pid"; rc=$?
pid=""
[ $rc -eq 0 ] || { echo "exit code $rc"; cat "$work/out.txt"; exit 1; }

# The name in users.dat (UTF-16), a save record of 200 entries, and a level that is not the name
# window.
users="$work/share/Quillmoor/users.dat"
[ -f "$users" ] && iconv -f UTF-16 -t UTF-8 "$users" | grep -q '^Ann' || { echo "no user Ann"; exit 1; }
[ "$(stat -c %s "$work/share/Quillmoor/Ann.sav" 2>/dev/null)" = 800 ] || { echo "no save record of Ann"; exit 1; }
cmp -s "$out/name.png" "$out/level.png" && { echo "the clicks did not reach the level"; exit 1; }
echo "first run window: ok ($n inputs)"
