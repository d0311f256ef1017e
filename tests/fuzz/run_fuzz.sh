#!/usr/bin/env bash
# Runs the picture fuzzer for a while from a seed corpus of small pictures made here.
# usage: run_fuzz.sh FUZZER SECONDS RUN_DIR
set -euo pipefail
fuzzer=$1 seconds=$2 run_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
# A 4 x 2 4-bit picture, the same with 8 bits per pixel, one cut short, a header alone.
header() { # width height bpp
    printf 'BM\x00\x00\x00\x00\x00\x00\x00\x00\x76\x00\x00\x00\x28\x00\x00\x00'
    printf "\\x$(printf %02x "$1")\\x00\\x00\\x00\\x$(printf %02x "$2")\\x00\\x00\\x00\\x01\\x00\\x$(printf %02x "$3")\\x00"
    head -c 88 /dev/zero
}
{ header 4 2 4; printf '\x12\x34\x00\x00\x56\x78\x00\x00'; } >"$work/corpus/small"
{ header 4 2 8; printf '\x12\x34\x00\x00\x56\x78\x00\x00'; } >"$work/corpus/eight"
{ header 9 3 4; printf '\xff'; } >"$work/corpus/short"
header 0 0 4 >"$work/whole" && head -c 30 "$work/whole" >"$work/corpus/header"
[ -f "$run_dir/58.bmp" ] && cp "$run_dir/58.bmp" "$work/corpus/menu"
# The reader's own messages ("-1", "-2", its reasons) are closed off: -close_fd_mask=3.
"$fuzzer" -close_fd_mask=3 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work/corpus"
