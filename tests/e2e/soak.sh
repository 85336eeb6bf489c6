#!/usr/bin/env bash
# The soak: the game played headless by random clicks and keys for MINUTES minutes of real time
# (the build's "soak" target; meant for the sanitizer build, make SANITIZE=1). Passes when the
# game ends normally, no sanitizer reports anything, the resident memory of the last minute is
# within 2 MB of the second minute's, and nothing was written outside the user folder.
#   soak.sh BUILD [MINUTES]
set -u
build=$(cd "$1" && pwd)
minutes="${2:-30}"
# A small quarantine of freed memory fills within the first minute, so that the sanitizer's own
# keeping of freed blocks does not pass for growth; the leaks that the system's libraries keep
# until exit are not the game's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=8}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$build/e2e-pictures/soak"
rm -rf "$out"
mkdir -p "$out" "$work/share/Quillmoor" "$work/run"
chmod 700 "$work/run"
cp "$build/tests/e2e_player" "$work/"
for item in Resources logodata Publishers; do ln -s "$build/game/$item" "$work/$item"; done
printf '[InternetShortcut]\r\nURL=file:///nowhere\r\n' > "$work/play.url"
printf '\x00\x00\x80\x3f\x9a\x99\x19\x3f\x01\x00\x01' > "$work/share/Quillmoor/settings.dat"
touch "$work/started"
sleep 1

(cd "$work" && XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/run" QUILLMOOR_OPENER=/bin/true \
  SDL_AUDIODRIVER=dummy QUILLMOOR_SOAK_MINUTES="$minutes" ./e2e_player soak "$out" -windowed >"$work/out.txt" 2>&1)
rc=$?
cp "$work/out.txt" "$out/out.txt"
grep "^@ minute\|^@ soak" "$work/out.txt"
fail() { echo "soak: $1"; tail -n 40 "$work/out.txt"; exit 1; }
[ $rc -eq 0 ] || fail "exit code $rc"
grep -q "^@ stuck" "$work/out.txt" && fail "the player got stuck"
grep -q "^@ soak inputs" "$work/out.txt" || fail "the soak did not run its time"
grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$work/out.txt" && fail "a sanitizer report"
second=$(sed -n 's/^@ minute 2 resident \([0-9]*\).*/\1/p' "$work/out.txt")
last=$(sed -n 's/^@ minute [0-9]* resident \([0-9]*\).*/\1/p' "$work/out.txt" | tail -n 1)
if [ -n "$second" ] && [ -n "$last" ]; then
  growth=$((last - second))
  echo "soak: resident $second KiB at minute 2, $last KiB at the last minute"
  [ "$growth" -le 2048 ] || fail "resident memory grew by $growth KiB"
fi
# Files written outside the user folder (the runtime folder holds the game's lock).
outside=$(cd "$work" && find . -newer started -type f ! -path './share/Quillmoor/*' ! -path './run/*' ! -name out.txt)
[ -z "$outside" ] || fail "files written outside the user folder: $outside"
echo "soak: ok ($minutes minutes)"
