#!/usr/bin/env bash
# Line coverage of the game's own code (shell, interface, board, scenes, graphics, sound) by the
# end-to-end runs: a Debug build with gcov counters in build-cov (or $BUILD), the counters zeroed,
# the headless runs and the window run played, then a summary per file and per folder.
#   scripts/coverage.sh            the end-to-end runs
#   scripts/coverage.sh --soak     the same, then the 3-minute soak on top of them
#   scripts/coverage.sh --report   only the summary of the counters the build holds now
# Uses gcov, which comes with gcc; the runs take some 15 minutes in the Debug build.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$src/build-cov}
mode=${1:-}
case "$mode" in
  ""|--soak|--report) ;;
  *) echo "usage: $0 [--soak|--report]" >&2; exit 2 ;;
esac

status=0
if [ "$mode" != --report ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage \
    -DCMAKE_EXE_LINKER_FLAGS=--coverage -DQUILLMOOR_BENCH=OFF >/dev/null
  cmake --build "$build" -j4 --target quillmoor quillmoor_data test_e2e e2e_player screenshot_x11 \
    test_soak random_player
  find "$build" -name '*.gcda' -delete
  # The e2e runs are the end-to-end test program's and the scripted window run.
  (cd "$build" && ctest -j4 -R '^(EndToEnd\.|Runs/ChallengeRunToItsEnd\.|e2e\.)' --output-on-failure) || status=$?
  if [ "$mode" = --soak ]; then
    (cd "$build" && ctest -R '^Soak\.' --output-on-failure) || status=$?
  fi
fi

objects="$build/CMakeFiles/quillmoor_game.dir"
[ -d "$objects" ] || { echo "no coverage build in $build" >&2; exit 1; }
# gcov names each source file with the lines it found executable and the share that ran; the
# headers are left out, since every file that includes one reports it again.
find "$objects" -name '*.gcno' | sort | while read -r notes; do
  (cd "$build" && gcov -n "$notes" 2>/dev/null)
done | awk -v src="$src/" '
  /^File / { file = substr($0, 7, length($0) - 7); next }
  /^Lines executed:/ {
    # The last line of each run is the total of all its files: it follows no name.
    name = file; file = ""
    if (index(name, src) != 1 || name !~ /\.cpp$/) next
    rel = substr(name, length(src) + 1)
    split(rel, parts, "/")
    if (parts[1] !~ /^(shell|interface|board|scenes|graphics|sound)$/) next
    split($0, f, /[:% ]+/)
    total = f[5] + 0; ran = int(f[3] * total / 100 + 0.5)
    printf "%6.1f%% %5d/%-5d %s\n", total ? 100 * ran / total : 0, ran, total, rel
    folderRan[parts[1]] += ran; folderAll[parts[1]] += total; allRan += ran; all += total
  }
  END {
    print ""
    n = split("shell interface board scenes graphics sound", folders, " ")
    for (k = 1; k <= n; ++k) {
      folder = folders[k]
      if (!folderAll[folder]) continue
      printf "%6.1f%% %5d/%-5d %s/\n", 100 * folderRan[folder] / folderAll[folder], folderRan[folder],
             folderAll[folder], folder
    }
    printf "%6.1f%% %5d/%-5d all\n", all ? 100 * allRan / all : 0, allRan, all
  }'
# A failed run fails the script, after its summary.
exit $status
