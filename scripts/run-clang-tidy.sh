#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy, warnings as errors) on the C++ sources changed
# since BASE, with the compile commands of the CI build (after `make build-ci`).
#   scripts/run-clang-tidy.sh            # BASE: the commit before the last (CI: a run over many
#                                        # files takes minutes on two cores; use --all or a
#                                        # TIDY_BASE before a submission of many commits)
#   TIDY_BASE=main scripts/run-clang-tidy.sh
#   scripts/run-clang-tidy.sh --all      # every source file
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/ci
if [ ! -f "$build/compile_commands.json" ]; then
    echo "no $build/compile_commands.json: run 'make build-ci' first" >&2
    exit 2
fi
if [ "${1:-}" = "--all" ]; then
    mapfile -t files < <(git ls-files 'src/*.cpp')
else
    base="${TIDY_BASE:-}"
    if [ -z "$base" ]; then
        count=$(git rev-list --count HEAD)
        base="HEAD~$((count > 1 ? 1 : 0))"
    fi
    mapfile -t files < <(git diff --name-only --diff-filter=AMR "$base" -- 'src/*.cpp' 'src/*.h' |
        sed 's/\.h$/.cpp/' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "clang-tidy: no changed source files"
    exit 0
fi
echo "clang-tidy on ${#files[@]} files"
# clang-tidy counts the warnings it suppressed in system headers on stderr; only findings matter.
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
        2> >(grep -v 'warnings generated\.$' >&2)
echo "clang-tidy: no findings"
