#!/usr/bin/env bash
# The static check: clang-tidy with the project's .clang-tidy over the program's and the
# platform's sources, as the build compiles them. Any finding fails.
# usage: clang_tidy.sh BUILD_DIR
set -uo pipefail
build=$1
cd "$(dirname "$0")/.."
out=$(run-clang-tidy -p "$build" -quiet -j "$(nproc)" \
    "$PWD/(platform/[a-z]+|control|screens|picture|animation)/[^/]*\.cpp$" </dev/null 2>&1)
status=$?
findings=$(printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -E '^/.*: (warning|error):')
if [ $status -ne 0 ] || [ -n "$findings" ]; then
    printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -v -E '^(clang-tidy|[0-9]+ warnings? generated)'
    exit 1
fi
echo "clang-tidy: no findings"
