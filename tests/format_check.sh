#!/usr/bin/env bash
# The layout check: every C++ file the repository holds, as clang-format lays it out with the
# root's .clang-format. It names each file it would change, with the lines where it would.
# usage: format_check.sh [CLANG_FORMAT]
set -uo pipefail
clang_format=${1:-clang-format}
cd "$(dirname "$0")/.."
# The files git tracks, or every C++ file of the tree outside the build's folders when this is
# no repository (an unpacked source archive).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
        sed 's|^\./||' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no C++ files found" >&2
    exit 1
fi
out=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1)
status=$?
# Each finding is "file:line:column: error: code should be clang-formatted"; anything else it
# says (an unreadable .clang-format, a file it cannot parse) is shown as it is.
findings=$(printf '%s\n' "$out" | grep -E '^[^ :]+:[0-9]+:[0-9]+: (error|warning):')
if [ $status -ne 0 ] || [ -n "$findings" ]; then
    if [ -n "$findings" ]; then
        echo "clang-format would change these files (at these lines):"
        printf '%s\n' "$findings" | awk -F: '!seen[$1 ":" $2]++ { lines[$1] = lines[$1] (lines[$1] == "" ? "" : ",") $2 }
            END { for (f in lines) print "  " f ": " lines[f] }' | sort
    else
        printf '%s\n' "$out"
    fi
    exit 1
fi
echo "format: ${#files[@]} files as clang-format lays them out"
