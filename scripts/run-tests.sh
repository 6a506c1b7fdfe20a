#!/usr/bin/env bash
# Runs every test of the CI build (after `make build-ci`): the unit and scene tests, the
# end-to-end scripts, the sanitizer run, and the checks that are not unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

echo "== unit, scene and script tests"
ctest --preset ci -j "$jobs"

echo "== every shipped resource loads"
build/ci/crewroll --validate-data

echo "== pictures use only what the SVG rasteriser supports"
python3 scripts/check-svg.py

echo "== the headless tests again under the address and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target crewroll_tests crewroll
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/tests/crewroll_tests --gtest_brief=1

# Optional stages: each runs when its piece of the project exists.
if [ -x fuzz/run.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== fuzzing the record reader briefly"
  fuzz/run.sh 30
fi
