#!/usr/bin/env bash
# The program's include path, as the build gives it, reaches platform.h and cp866.h of the
# platform and no other of its headers: each of those compiles there, each other one is found
# neither by its own name nor by its layer's ("pc/machine.h").
# usage: public_face_check.sh CXX INCLUDE_DIRS   (the directories separated by colons)
set -u
cxx=$1
IFS=: read -r -a dirs <<<"$2"
cd "$(dirname "$0")/../../platform"
flags=(-std=c++20 -fsyntax-only -x c++ -)
for d in "${dirs[@]}"; do flags+=(-I "$d"); done
bad=0
for path in */*.h; do
    header=${path#*/}
    for name in "$header" "$path"; do
        out=$(printf '#include "%s"\n' "$name" | (cd / && "$cxx" "${flags[@]}" 2>&1))
        status=$?
        if [ "$path" = public/platform.h ] || [ "$path" = public/cp866.h ]; then
            [ "$name" = "$path" ] && continue
            if [ $status -ne 0 ]; then
                printf '%s does not compile in the program:\n%s\n' "$name" "$out"
                bad=1
            fi
        elif [ $status -eq 0 ] || ! grep -q -E "(No such file|not found)" <<<"$out"; then
            printf '%s is within the program'"'"'s reach\n%s\n' "$name" "$out"
            bad=1
        fi
    done
done
[ $bad -eq 0 ] && echo "public face: the program reaches platform.h and cp866.h of the platform alone"
exit $bad
