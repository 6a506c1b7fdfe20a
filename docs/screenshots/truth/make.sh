#!/usr/bin/env bash
# Photographs what the screen tells at three sizes, through the game's own renderer (SDL's
# offscreen video driver): a phone (1080x1920), a tablet (1536x2048) and a landscape desktop
# window (1920x1080). Each end-to-end script below writes its pictures; they land in a folder
# per size here. Run after a build: docs/screenshots/truth/make.sh [build/ci/crewroll]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
game=$(realpath "${1:-$root/build/ci/crewroll}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scripts=(shields_offline_row enemy_turn_log result_popup_banners start_early_roll)
# size, dots per inch (which decides between the phone and the tablet scene), folder
sizes=("1080x1920 420 phone-1080x1920" "1536x2048 264 tablet-1536x2048" "1920x1080 96 landscape-1920x1080")
for entry in "${sizes[@]}"; do
  read -r size dpi folder <<<"$entry"
  mkdir -p "$here/$folder"
  for name in "${scripts[@]}"; do
    # The scripts name the phone scene; a tablet-sized screen gets the scene it would open.
    scene=Scenes/MainScenePhone
    if [ "$dpi" != 420 ]; then scene=Scenes/MainSceneTablet; fi
    sed "s|Scenes/MainScenePhone|$scene|" "$root/tests/scripts/$name.txt" >"$scratch/$name.txt"
    (cd "$here/$folder" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless \
      --screen "$size" --dpi "$dpi" --script "$scratch/$name.txt" \
      --data-dir "$scratch/data-$folder-$name" --config-dir "$scratch/config-$folder-$name" \
      >/dev/null)
  done
done
ls -R "$here"
