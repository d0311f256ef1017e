#!/usr/bin/env bash
# The README's animated picture: the title page, the menu and one pass of the animation, as the
# program records them headless.
#   flow_gif.sh BINARY RUN_DIR OUT.gif           make it
#   flow_gif.sh BINARY RUN_DIR --check FILE.gif  check that FILE.gif is what the program makes now
set -euo pipefail
binary=$1 run_dir=$2
keys='wait:1000 x wait:500 enter wait:100 space wait:34800 esc'
if [ "$3" = --check ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    out=$work/flow.gif
else
    out=$(realpath -m "$3")
fi
(cd "$run_dir" && "$binary" --headless --keys "$keys" --record "$out")
if [ "$3" = --check ]; then
    cmp -s "$out" "$4" || {
        echo "$4 is not what the program records now: make it afresh with" >&2
        echo "  ninja flow_gif && cp flow.gif $4" >&2
        exit 1
    }
fi
