#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what the project's .clang-format makes of
# it; `scripts/check-format.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/crewroll-format.log; then
    grep -oE '^[^ :]+\.(h|cpp):' /tmp/crewroll-format.log | tr -d ':' | sort -u |
        sed 's/^/not formatted: /'
    echo "run scripts/check-format.sh --fix"
    exit 1
fi
echo "every C++ file is formatted (${#files[@]} files)"
