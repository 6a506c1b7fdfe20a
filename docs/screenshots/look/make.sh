#!/usr/bin/env bash
# Makes the screenshots of this folder with the game's own renderer (SDL's offscreen video
# driver) at a phone, a tablet and a landscape window: docs/screenshots/look/make.sh
# [build/ci/crewroll], from the scripts tests/scripts/look_*.txt (which ctest also runs). Each
# script runs once per size; its pictures get the size's suffix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-$here/../../../build/ci/crewroll}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# size, dots per inch, game scene, suffix
sizes=("1080x1920 420 Scenes/MainScenePhone phone"
       "1536x2048 264 Scenes/MainSceneTablet tablet"
       "1600x900 96 Scenes/MainSceneTablet landscape")
for script in "$here"/../../../tests/scripts/look_*.txt; do
  name=$(basename "$script" .txt)
  for entry in "${sizes[@]}"; do
    read -r size dpi scene suffix <<<"$entry"
    out="$scratch/$name-$suffix"
    mkdir -p "$out"
    sed "s#Scenes/MainScenePhone#$scene#" "$script" >"$out/script.txt"
    (cd "$out" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless \
      --screen "$size" --dpi "$dpi" --script script.txt --data-dir "$out/data" \
      --config-dir "$out/config" >/dev/null)
    for png in "$out"/*.png; do
      cp "$png" "$here/$(basename "$png" .png)-$suffix.png"
    done
  done
done
ls "$here"/*.png
