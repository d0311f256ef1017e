#!/usr/bin/env bash
# The program's include path, as the build gives it, reaches platform.h and cp866.h of the
# platform and no other of its headers: each of those compiles there, each other one is not
# found.
# usage: public_face_check.sh CXX INCLUDE_DIRS   (the directories separated by colons)
set -u
cxx=$1
IFS=: read -r -a dirs <<<"$2"
cd "$(dirname "$0")/../platform"
flags=(-std=c++20 -fsyntax-only -x c++ -)
for d in "${dirs[@]}"; do flags+=(-I "$d"); done
bad=0
for header in *.h; do
    out=$(printf '#include "%s"\n' "$header" | (cd / && "$cxx" "${flags[@]}" 2>&1))
    status=$?
    case "$header" in
    platform.h | cp866.h)
        if [ $status -ne 0 ]; then
            printf '%s does not compile in the program:\n%s\n' "$header" "$out"
            bad=1
        fi
        ;;
    *)
        if [ $status -eq 0 ] || ! grep -q -E "$header.*(No such file|not found)" <<<"$out"; then
            printf '%s is within the program'"'"'s reach\n%s\n' "$header" "$out"
            bad=1
        fi
        ;;
    esac
done
[ $bad -eq 0 ] && echo "public face: the program reaches platform.h and cp866.h of the platform alone"
exit $bad
