# Sourced by the tests that run the game in its own window on a virtual X display.
#
# game_window_setup BUILD FIRST LAST: checks the game and the tools (exit 77, skipped, when Xvfb
# or xdotool is missing), makes a work folder with the game's "play.url" and its own user and
# runtime folders, starts Xvfb on a free display between FIRST and LAST, and removes it all at
# exit. Sets $game, $work and $xvfb; the game started by start_game ($pid) is killed at exit.
#
# start_game ARGS...: starts the game windowed in $work, its output in $work/out.txt, and waits
# for its window; sets $pid and $win.
#
# wait_for_splash: waits up to 20 s for the splash's first light in the window and sets $start
# to that moment; at T then waits until T seconds after it, and take NAME saves a picture of
# the window as $out/NAME.png. Both need $shot, the screenshot helper.
game_window_setup() {
  game="$1/game/quillmoor"
  [ -x "$game" ] || { echo "missing $game"; exit 1; }
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipping"; exit 77; }
  command -v xdotool >/dev/null || { echo "xdotool is not installed: skipping"; exit 77; }
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  export QUILLMOOR_NO_MESSAGE_BOXES=1 QUILLMOOR_OPENER=/bin/true
  work=$(mktemp -d)
  xvfb=""
  pid=""
  trap game_window_cleanup EXIT
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  start_xvfb "$2" "$3" 1280x1024x24 || { echo "could not start Xvfb"; exit 1; }
  export XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 "$work/run"
  printf '[InternetShortcut]\r\nURL=file:///nowhere\r\n' > "$work/play.url"
}

game_window_cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}

start_game() {
  (cd "$work" && exec "$game" -windowed "$@" >"$work/out.txt" 2>&1) &
  pid=$!
  win=""
  for _ in $(seq 1 300); do
    win=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window"; cat "$work/out.txt"; exit 1; }
}

wait_for_splash() {
  # The splash starts on a black window.
  for _ in $(seq 1 400); do
    lit=$("$shot" "$win" --lit 2>/dev/null || echo 0)
    [ "${lit:-0}" -gt 1000 ] && break
    sleep 0.05
  done
  [ "${lit:-0}" -gt 1000 ] || { echo "the splash never showed"; cat "$work/out.txt"; exit 1; }
  start=$(date +%s.%N)
}

at() { sleep "$(echo "$1 - ($(date +%s.%N) - $start)" | bc -l | sed 's/^-.*/0/')"; }

take() {
  "$shot" "$win" "$out/$1.png" || { echo "no picture of $1"; exit 1; }
  echo "picture: $out/$1.png"
}
