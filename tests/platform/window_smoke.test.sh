#!/usr/bin/env bash
# The real window under a virtual X display: it opens at 800 x 600, covers the display in full
# screen and comes back, runs its frames and quits by itself; without any display the program reports the framework's error instead of crashing.
set -u
build="$1"
program="$build/tests/window_smoke"
[ -x "$program" ] || { echo "missing $program"; exit 1; }
# The display's GL driver is loaded and unloaded by SDL and keeps allocations the leak checker
# cannot attribute; the game's own leaks are checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# No display at all: exit code 2 and the reason on standard error.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$program" -quitafterframe:5 2>&1)
rc=$?
if [ $rc -ne 2 ] || ! grep -q "Could not start the graphics" <<<"$out"; then
  echo "without a display: exit code $rc, output: $out"; exit 1
fi

# A display of its own, even where there is one, so that the full-screen size is known.
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipping the window smoke test"; exit 77; }
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb 90 140 1024x768x24 || { echo "could not start Xvfb"; exit 1; }
trap 'kill $xvfb 2>/dev/null' EXIT

out=$("$program" -quitafterframe:30 -windowed -noerrormsgboxes 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q "^frames 30 client 800x600 full 1024x768 back 800x600$" <<<"$out" || { echo "unexpected window: $out"; exit 1; }
echo "window smoke: ok"
