#!/usr/bin/env bash
# Runs every test of the CI build (after `make build-ci`): the unit and scene tests, the
# end-to-end scripts, and the extra checks that are not unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

ctest --preset ci -j "$(nproc)"

# Optional stages: each runs when its piece of the project exists.
if [ -x fuzz/run.sh ] && command -v clang++ >/dev/null 2>&1; then
  echo "== fuzzing the record reader briefly"
  fuzz/run.sh 30
fi
