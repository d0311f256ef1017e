#!/usr/bin/env bash
# The program's folders see platform.h and the standard library only: nothing of SDL, libpng
# or the host's own headers may creep in.
set -u
cd "$(dirname "$0")/.."
bad=$(grep -n -E '^\s*#\s*include' control/* screens/* picture/* animation/* |
    grep -v -E '#\s*include\s*<(c?std[a-z]*|cstring|cerrno|cstdlib|cstdio|cstdint|initializer_list|array|string|vector|algorithm)(\.h)?>' |
    grep -v -E '#\s*include\s*"(platform|control|screens|picture|animation)\.h"')
sdl=$(grep -n -E 'SDL' platform/platform.h platform/cp866.h)
if [ -n "$bad$sdl" ]; then
    echo "The program's folders may include platform.h and the standard library only:"
    printf '%s\n' "$bad" "$sdl" | sed '/^$/d'
    exit 1
fi
echo "layout: the program's folders include platform.h and the standard library only"
