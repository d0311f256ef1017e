#!/usr/bin/env bash
# The second static check: cppcheck's style, warning, performance and portability checks over
# the program, the platform and the tools, as the build compiles them. Any finding fails, and so
# does a suppression in the code that gives no reason ("// cppcheck-suppress id ; why").
# usage: cppcheck.sh BUILD_DIR [CPPCHECK]
set -uo pipefail
build=$(cd "$1" && pwd) || exit 1
cppcheck=${2:-cppcheck}
cd "$(dirname "$0")/.."
product=(control screens picture animation platform tools)
checks=(--enable=style,warning,performance,portability --inline-suppr --error-exitcode=1 --quiet
    -j "$(nproc)" --template='{file}:{line}: {severity}: {message} [{id}]')
if [ ! -f "$build/compile_commands.json" ]; then
    echo "cppcheck: no $build/compile_commands.json (the build exports it)" >&2
    exit 1
fi

# A suppression names what it silences and says why, on its own line.
bare=$(grep -rn -E 'cppcheck-suppress' "${product[@]}" | grep -v -E 'cppcheck-suppress[^;]*;[[:space:]]*[^[:space:]]')

# The files as the build compiles them. The database names them by their full paths, and so
# must the filter; the findings are named from the root.
filters=()
for folder in "${product[@]}"; do filters+=("--file-filter=$PWD/$folder/*"); done
found=$("$cppcheck" --project="$build/compile_commands.json" "${checks[@]}" "${filters[@]}" 2>&1)
status=$?
# A layer's header is reached through its layer's include directory in the build
# (platform/CMakeLists.txt), and named here by its place in the tree.
found=$(printf '%s\n' "$found" | sed -E "s|^$PWD/||; s|^[^:]*/layers/[a-z]+/platform/|platform/|" | sort -u)

# The sources this build does not compile (the page's, which only emscripten builds), with the
# platform's include path and the compiler's mark of the web.
compiled=$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/^"file": *"//; s/"$//' |
    sed "s|^$PWD/||" | sort -u)
mapfile -t rest < <(find "${product[@]}" -name '*.cpp' | sort | comm -23 - <(printf '%s\n' "$compiled"))
if [ ${#rest[@]} -gt 0 ]; then
    more=$("$cppcheck" "${checks[@]}" --std=c++20 -D__EMSCRIPTEN__ -Iplatform -Iplatform/public \
        "${rest[@]}" 2>&1)
    status=$((status | $?))
    found=$(printf '%s\n%s\n' "$found" "$more" | sed '/^$/d' | sort -u)
fi

if [ $status -ne 0 ] || [ -n "$found" ] || [ -n "$bare" ]; then
    [ -n "$found" ] && printf '%s\n' "$found"
    if [ -n "$bare" ]; then
        echo "These suppressions give no reason (// cppcheck-suppress id ; why):"
        printf '%s\n' "$bare"
    fi
    exit 1
fi
echo "cppcheck: no findings in ${product[*]}"
