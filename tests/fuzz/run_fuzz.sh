#!/usr/bin/env bash
# Runs a fuzzer for a while from its committed seeds and files of the build beside them, in a
# directory of its own with the corpus named relative to it, as a person would run it; then
# checks that the fuzzer left nothing behind in its temporary directory.
# usage: run_fuzz.sh FUZZER SECONDS SEED_DIR [BUILD_FILE...]
# A dictionary SEED_DIR.dict, where there is one, gives the fuzzer the input's words.
set -euo pipefail
fuzzer=$1 seconds=$2 seeds=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
cp "$seeds"/* "$work/corpus/"
for f in "$@"; do [ -f "$f" ] && cp "$f" "$work/corpus/build-$(basename "$f")"; done
# An input that fails is kept where the test ran, named for the fuzzer.
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -artifact_prefix="$PWD/$(basename "$fuzzer")-")
[ -f "$seeds.dict" ] && options+=(-dict="$seeds.dict")
# The programs' own messages (the picture reader's "-1", "-2" and its reasons) are closed off.
(cd "$work" && TMPDIR="$work/tmp" "$fuzzer" -close_fd_mask=3 "${options[@]}" corpus)
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "the fuzzer left files in its temporary directory:" >&2
    ls -lR "$work/tmp" >&2
    exit 1
fi
