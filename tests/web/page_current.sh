#!/usr/bin/env bash
# The page people download, docs/npp-mnemo.html: it must be the very file the tree builds.
#   page_current.sh BUILT.html COMMITTED.html
set -euo pipefail
cmp -s "$1" "$2" || {
    echo "$2 is not the page the tree builds now: make it afresh with" >&2
    echo "  cmake --build $(dirname "$1") && cp $1 $2" >&2
    exit 1
}
