#!/usr/bin/env bash
# Runs `crewroll --autoplay N` twice with one seed and checks that every game ended with a
# result and that both summaries agree once the wall-clock figures are taken out. The first
# run plays on one thread, the second on JOBS threads (default: one per core).
set -euo pipefail
crewroll="$1"
games="${2:-4}"
difficulty="${3:-easy}"
jobs=()
[ -n "${4:-}" ] && jobs=(--jobs "$4")
strip() { sed -E 's/"(wall_seconds|times_real_time|games_per_second)":[0-9.e+-]+,?//g'; }
first=$("$crewroll" --autoplay "$games" --difficulty "$difficulty" --seed 2024 --jobs 1 | tail -n 1)
second=$("$crewroll" --autoplay "$games" --difficulty "$difficulty" --seed 2024 "${jobs[@]}" |
  tail -n 1)
echo "$first"
case "$first" in
  *"\"games\":$games,"*) ;;
  *) echo "the summary does not count $games games"; exit 1 ;;
esac
case "$first" in
  *'"stuck":0,'*) ;;
  *) echo "a game got stuck"; exit 1 ;;
esac
case "$first" in
  *'"win_rate":'*) ;;
  *) echo "no win rate in the summary"; exit 1 ;;
esac
if [ "$(echo "$first" | strip)" != "$(echo "$second" | strip)" ]; then
  echo "the same seed gave another summary:"
  echo "$second"
  exit 1
fi
echo "same summary twice"
