#!/usr/bin/env bash
# The first start in the game's own window on a virtual X display, played as a player plays it:
# by looking at the screen and clicking with the mouse. Each moment the window's picture is
# read (tests/e2e/programs/screen_reader): the loading screen's prompt, the first-user window
# (a name typed, then OK), the message windows (OK), the main menu (Play), the game types
# (Campaign), the map (the first level's push ring), the board (the best group of tiles once
# they stand still, until the level is won), the result window (Continue), and the map again,
# where Alt+F4 ends the game. Nothing is timed: every step waits for its screen, so the run
# works as slow as the sanitizers make the game. The game must end with exit code 0, the name
# in users.dat and the first level won in the save record. The first picture of each screen as
# it comes, the board's last one, and what was read in every picture (reading.txt) are kept in
# <build>/e2e-pictures/window. Skipped when Xvfb or xdotool is missing.
set -u
build="$1"
shot="$build/tests/screenshot_x11"
reader="$build/tests/screen_reader"
out="$build/e2e-pictures/window"
. "$(dirname "$0")/../support/game_window.sh"
game_window_setup "$build" 341 390
rm -rf "$out"
mkdir -p "$out"

# The sanitizers slow the game several times over: every wait is longer there.
slow=1
grep -q "^QUILLMOOR_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" 2>/dev/null && slow=4
began=$(date +%s)
deadline=$((began + 300 * slow))
# Where the mouse rests between clicks: over nothing that lights up or explains itself.
rest="400 2"

fail() {
  echo "$1 (last screen: ${screen:-none}, $(($(date +%s) - began)) s)"
  [ -f "$work/now.png" ] && cp "$work/now.png" "$out/failed.png" && echo "picture: $out/failed.png"
  cat "$work/out.txt"
  exit 1
}

# A press and its release within one frame is never seen: the button is held a while.
click() {
  xdotool mousemove --window "$win" "$1" "$2" sleep 0.1 mousedown 1 sleep "$(echo "0.15 * $slow" | bc -l)" \
    mouseup 1 sleep 0.1 mousemove --window "$win" $rest
}

# Windowed, as a player who left full screen has it.
mkdir -p "$work/share/Quillmoor"
printf '\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01' > "$work/share/Quillmoor/settings.dat"
start_game
xdotool mousemove --window "$win" $rest

# The reader keeps the game's art loaded and the board of the picture before.
coproc reading { cd "$build/game" && exec "$reader" . --serve; }

pictures=0 screen="" screens="" groups=0 won=0 quit=0
last_action="" last_at=0 typed_at=0
while [ $quit -eq 0 ]; do
  [ "$(date +%s)" -le $deadline ] || fail "the run did not end in time"
  kill -0 "$pid" 2>/dev/null || fail "the game ended on its own"
  "$shot" "$win" "$work/now.png" 2>/dev/null || fail "no picture of the window"
  echo "$work/now.png" >&"${reading[1]}"
  seen="" action="" x="" y=""
  read -r seen action x y <&"${reading[0]}"
  [ -n "$seen" ] || fail "the picture could not be read"
  if [ "$seen" != "$screen" ]; then
    # The last look at the board: the tiles as the level was won.
    [ "$screen" = board ] && cp "$work/before.png" "$out/$(printf %02d $pictures)-board-end.png"
    pictures=$((pictures + 1))
    cp "$work/now.png" "$out/$(printf %02d $pictures)-$seen.png"
    screen=$seen
    screens="$screens $seen"
    echo "$(($(date +%s) - began)) s: $seen"
  fi
  now=$(date +%s)
  echo "$(date +%s.%N | cut -c1-14) $seen $action $x $y" >>"$out/reading.txt"
  case "$seen $action" in
    "first-user type")
      # Once: the letters may take a while to show.
      if [ $((now - typed_at)) -gt $((5 * slow)) ]; then
        xdotool windowfocus "$win"; xdotool type --delay 100 "Ann"
        typed_at=$now
      fi ;;
    "map click"|"map wait")
      # After the won level, the map with the next level's window: the game is quit.
      if [ $won -eq 1 ]; then
        xdotool windowfocus "$win"; xdotool key alt+F4
        quit=1
      elif [ "$action" = click ]; then
        click "$x" "$y"
      fi ;;
    *" click")
      # The same click again only when the first seems lost.
      if [ "$seen $x $y" != "$last_action" ] || [ $((now - last_at)) -gt $((2 * slow)) ]; then
        click "$x" "$y"
        last_action="$seen $x $y" last_at=$now
        [ "$seen" = board ] && groups=$((groups + 1))
        [ "$seen" = result ] && won=1
      fi ;;
  esac
  cp "$work/now.png" "$work/before.png"
  sleep 0.1
done

for _ in $(seq 1 $((300 * slow))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game did not end on Alt+F4"
wait "$pid"; rc=$?
pid=""
[ $rc -eq 0 ] || fail "exit code $rc"

# Every screen of the way, in its order (messages between them).
# A lost level is retried, as a player would; the run says so.
case "$screens" in *" lost"*) echo "the first level was lost and retried";; esac
order=$(echo "$screens" | tr ' ' '\n' | grep -v -e '^$' -e message -e unknown -e lost | uniq | tr '\n' ' ')
[ "$order" = "loading first-user menu game-type map board result map " ] || fail "screens: $order"
# The name in users.dat (UTF-16) and the first level won in push, its mode kept.
users="$work/share/Quillmoor/users.dat"
[ -f "$users" ] && iconv -f UTF-16 -t UTF-8 "$users" | grep -q '^Ann' || fail "no user Ann"
record=$("$reader" --save "$work/share/Quillmoor/Ann.sav")
[ "$record" = "levels 1 push-wins 1 first-level-mode push" ] || fail "save record: $record"
echo "first run window: ok ($groups groups clicked, $(($(date +%s) - began)) s)"
