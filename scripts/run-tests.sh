#!/usr/bin/env bash
# Runs every test of the CI build (after `make build-ci`): the unit and scene tests, the
# end-to-end scripts, the sanitizer run, and the checks that are not unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

echo "== every include points down a layer, and SDL stays in the front end"
python3 scripts/check-layers.py

echo "== the code is formatted"
scripts/check-format.sh

echo "== unit, scene and script tests"
ctest --preset ci -j "$jobs"

echo "== every shipped resource loads"
build/ci/crewroll --validate-data

echo "== the Debian package installs, finds its resources and runs"
scripts/check-package.sh build/ci

echo "== pictures use only what the SVG rasteriser supports"
python3 scripts/check-svg.py

echo "== clang-tidy on the sources the last commit changed"
scripts/run-clang-tidy.sh

echo "== the headless tests again under the address and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target crewroll_tests crewroll
# The 300-game view check (minutes under the sanitizers) is left to the ci build: the soak below
# plays the same scene under the sanitizers.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/tests/crewroll_tests --gtest_brief=1 --gtest_filter='-ViewTruthSoakTest.*'

echo "== the built-in player under the sanitizers: 25 games per difficulty end with a result"
# Up to 1.5 s a game under the sanitizers; the three difficulties run side by side. The count
# keeps a two-core CI run under 20 minutes (the 300-game view check in the ci build plays more).
# A stuck game exits 1, a sanitizer report stops its run.
soak_pids=()
for difficulty in easy medium hard; do
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/asan/crewroll --autoplay 25 --difficulty "$difficulty" --seed 9000 \
    >"build/asan/autoplay-$difficulty.log" 2>&1 &
  soak_pids+=($!)
done
soak_failed=0
for i in 0 1 2; do
  difficulty=$(echo easy medium hard | cut -d' ' -f$((i + 1)))
  if ! wait "${soak_pids[$i]}"; then
    soak_failed=1
    echo "autoplay soak ($difficulty) failed:"
  fi
  tail -n 20 "build/asan/autoplay-$difficulty.log"
done
[ "$soak_failed" -eq 0 ]

# Optional stages: each runs when its piece of the project exists.
if [ -x fuzz/run.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== fuzzing the record reader briefly"
  # A fixed seed keeps the gate repeatable; longer runs with other seeds are for hunting.
  FUZZ_SEED=1 fuzz/run.sh 30
  echo "== fuzzing the record files' mappings briefly"
  FUZZ_SEED=1 fuzz/run.sh 20 records
fi
