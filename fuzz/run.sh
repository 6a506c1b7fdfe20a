#!/usr/bin/env bash
# Builds a fuzz target with the "fuzz" CMake preset (clang, libFuzzer) and runs it for SECONDS
# on a copy of its seed corpus, the reference record files. The targets: nrbf (the record
# codec, the default) and records (the four files' mappings on what the codec reads).
#   fuzz/run.sh 30 records
#   fuzz/run.sh 30
# FUZZ_BUILD_DIR overrides the build folder (default: the preset's build/fuzz).
# FUZZ_SEED fixes libFuzzer's seed: a run then tries the same inputs in the same order, so a
# shorter run on a slower machine tries a part of what a longer one tried (CI uses this).
set -euo pipefail

seconds="${1:-30}"
target="${2:-nrbf}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ! [[ "$target" =~ ^(nrbf|records)$ ]]; then
    echo "usage: fuzz/run.sh SECONDS [nrbf|records]" >&2
    exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"

cd "$root"
mkdir -p "$build"
cmake --preset fuzz -B "$build" > "$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    exit 1
}
cmake --build "$build" --target "crewroll_fuzz_$target" -j8

seed=()
if [ -n "${FUZZ_SEED:-}" ]; then
    if ! [[ "$FUZZ_SEED" =~ ^[0-9]+$ ]]; then
        echo "FUZZ_SEED must be a number" >&2
        exit 2
    fi
    seed=(-seed="$FUZZ_SEED")
fi

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/testdata/nrbf/*.save "$corpus"/

# -rss_limit_mb bounds the memory of one input; -timeout the time of one input.
"$build/fuzz/crewroll_fuzz_$target" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$build/" "${seed[@]}"
