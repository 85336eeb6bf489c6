# Sourced by the window tests: starts a virtual X display on a free number between $1 and $2 with
# the screen size $3, exports DISPLAY, and sets $xvfb to its process (empty when none started).
start_xvfb() {
  xvfb=""
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    kill -0 "$xvfb" 2>/dev/null && return 0
    xvfb=""
  done
  return 1
}
