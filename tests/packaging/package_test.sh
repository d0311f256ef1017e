#!/usr/bin/env bash
# The Debian package: made with cpack -G DEB from the build directory, its control fields and
# contents, lintian's verdict, the desktop entry and the AppStream metadata validated, and the
# program run headless from the package unpacked into a directory of its own.
#   package_test.sh BUILD_DIR BINARY RUN_DIR VERSION
set -euo pipefail
build=$1 binary=$2 run_dir=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/run_installed.sh"

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: not installed: ${missing[*]}"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
deb=$work/out/npp-mnemo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $(basename "$deb") made:" >&2; ls "$work/out" >&2; exit 1; }

status=0
for field in Package Version Architecture Maintainer Section Priority Depends Description; do
    value=$(dpkg-deb -f "$deb" "$field")
    [ -n "$value" ] || { echo "the package has no $field" >&2; status=1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "version is not $version" >&2; status=1; }
# The libraries come from dpkg-shlibdeps: the program's, SDL2, libpng and giflib at least.
for lib in libsdl2 libpng libgif libc6; do
    dpkg-deb -f "$deb" Depends | grep -q "$lib" || { echo "Depends lacks $lib" >&2; status=1; }
done
# FFmpeg's libraries serve the MP4 module alone: a Recommends, never a Depends.
if dpkg-deb -f "$deb" Depends | grep -qE '(^|[ ,])lib(av|sw|postproc)'; then
    echo "Depends names FFmpeg's libraries: $(dpkg-deb -f "$deb" Depends)" >&2
    status=1
fi
for lib in libavcodec libavformat libswscale; do
    dpkg-deb -f "$deb" Recommends | grep -q "$lib" || { echo "Recommends lacks $lib" >&2; status=1; }
done

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$work/contents"
while read -r f; do
    grep -qxF "$f" "$work/contents" || { echo "not in the package: usr/$f" >&2; status=1; }
done < <(installed_files "$here/installed_files.txt")

# Errors and warnings alike: each one found so far is mended, none is let through.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    echo "lintian:" >&2
    grep -v '^running with root privileges' "$work/lintian.log" >&2
    status=1
fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root/usr
# Its one hint, two main categories, is the menu placement asked for (docs/packaging.md).
desktop-file-validate --no-hints "$root/share/applications/npp-mnemo.desktop" || status=1
appstreamcli validate --no-net "$root/share/metainfo/npp-mnemo.metainfo.xml" >"$work/as.log" 2>&1 || {
    cat "$work/as.log" >&2
    status=1
}

(cd "$work" && "$binary" --data "$run_dir" --headless --keys "x,shot:$work/reference.png,esc")
run_installed "$root" "$work" "$work/reference.png" --data "$root/share/npp-mnemo" || status=1
run_installed "$root" "$work" "$work/reference.png" || status=1
record_installed "$root" "$work" || status=1
[ $status -eq 0 ] && echo "$(basename "$deb") checked"
exit $status
