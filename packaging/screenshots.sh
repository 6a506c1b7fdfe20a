#!/usr/bin/env bash
# Makes the AppStream screenshots with the game's own renderer (SDL's offscreen video driver)
# into packaging/screenshots/. Run after a build: packaging/screenshots.sh [build/ci/crewroll]
set -euo pipefail
cd "$(dirname "$0")"
game=$(realpath "${1:-../build/ci/crewroll}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in menu game; do
  (cd screenshots && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless \
    --screen 1080x1920 --script "../screenshots-$name.txt" \
    --data-dir "$scratch/data-$name" --config-dir "$scratch/config-$name")
done
ls -l screenshots
