#!/usr/bin/env bash
# The game folder copied elsewhere (to a folder whose name needs encoding in a URL) still opens
# its own about page at the end: the shortcut's target is taken relative to the program's folder.
# The game runs headless; the desktop's opener is replaced by a recorder of its arguments.
set -u
build="$1"
[ -x "$build/game/quillmoor" ] || { echo "missing $build/game/quillmoor"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/moved game"
cp -r "$build/game" "$copy"
mkdir -m 700 "$work/run"
printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]\\n" "$a"; done > "%s"\n' "$work/opened.txt" > "$work/opener.sh"
chmod +x "$work/opener.sh"

out=$(cd "$copy" && QUILLMOOR_HEADLESS=1 QUILLMOOR_OPENER="$work/opener.sh" XDG_DATA_HOME="$work/share" \
      XDG_RUNTIME_DIR="$work/run" ./quillmoor -windowed -quitafterframe:5 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "exit code $rc: $out"; exit 1; }
[ -f "$work/opened.txt" ] || { echo "nothing was opened: $out"; exit 1; }
expected="[file://${work}/moved%20game/about.html]"
opened=$(cat "$work/opened.txt")
[ "$opened" = "$expected" ] || { echo "opened $opened, not $expected"; exit 1; }
grep -q Quillmoor "$copy/about.html" || { echo "no about page in the copy"; exit 1; }
echo "game folder: ok"
