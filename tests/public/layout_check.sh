#!/usr/bin/env bash
# The program's folders see their own headers, platform.h and the standard library only: nothing
# of SDL, libpng or the host's own headers may creep in.
set -u
cd "$(dirname "$0")/../.."
# Their own headers, by name, are theirs to include.
own=$(ls control/*.h screens/*.h picture/*.h animation/*.h | xargs -n1 basename | sed 's/\.h$//' |
    paste -sd'|')
bad=$(grep -n -E '^\s*#\s*include' control/* screens/* picture/* animation/* |
    grep -v -E '#\s*include\s*<(c?std[a-z]*|cstring|cerrno|cstdlib|cstdio|cstdint|initializer_list|array|string|vector|algorithm)(\.h)?>' |
    grep -v -E "#\\s*include\\s*\"(platform|$own)\\.h\"")
sdl=$(grep -n -E 'SDL' platform/public/platform.h platform/public/cp866.h)
if [ -n "$bad$sdl" ]; then
    echo "The program's folders may include their own headers, platform.h and the standard library only:"
    printf '%s\n' "$bad" "$sdl" | sed '/^$/d'
    exit 1
fi
echo "layout: the program's folders include their own headers, platform.h and the standard library only"
