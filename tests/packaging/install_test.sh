#!/usr/bin/env bash
# cmake --install into a staging directory (DESTDIR) with the prefix /usr, then the installed
# program run from an empty directory: with --data naming the installed data directory, and
# without it, finding the data beside its own bin directory; and recording an MP4 through the
# installed module.
#   install_test.sh BUILD_DIR BINARY RUN_DIR
set -euo pipefail
build=$1 binary=$2 run_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/run_installed.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" || {
    cat "$work/install.log" >&2
    exit 1
}
root=$work/stage/usr
check_installed_files "$root" "$here/installed_files.txt"

# The menu as the build's own program shows it, from the build's run directory.
(cd "$work" && "$binary" --data "$run_dir" --headless --keys "x,shot:$work/reference.png,esc")

run_installed "$root" "$work" "$work/reference.png" --data "$root/share/npp-mnemo"
run_installed "$root" "$work" "$work/reference.png"
record_installed "$root" "$work"

# Nothing of the installation is a file of the build's run directory that was left behind.
for f in vga.drv 191.bmp 58.bmp; do
    cmp -s "$root/share/npp-mnemo/$f" "$run_dir/$f" || { echo "installed $f differs" >&2; exit 1; }
done
zcat "$root/share/man/man1/npp-mnemo.1.gz" | grep -q '^\.TH NPP-MNEMO 1 .*"npp-mnemo '"$("$binary" --version | cut -d' ' -f2)"'"' || {
    echo "the manual page does not name the program's version" >&2
    exit 1
}
# --help names the data directory the installed program uses: the one beside its bin directory,
# whatever prefix the build named.
help=$("$root/bin/npp-mnemo" --help)
grep -qF "the installed $root/share/npp-mnemo." <<<"$help" || {
    echo "--help does not name the data directory in use, $root/share/npp-mnemo:" >&2
    grep -A1 "the installed" <<<"$help" >&2
    exit 1
}
# Every picture the installed README shows is installed where its link points.
doc=$root/share/doc/npp-mnemo
grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*](\(.*\))/\1/' | while read -r picture; do
    [ -f "$doc/$picture" ] || { echo "the installed README shows $picture, not installed" >&2; exit 1; }
done
# The README's way to uninstall: every file the manifest names removed, nothing else left. The
# manifest names the files as installed, without DESTDIR: here they are under the stage.
sed "s|^|$work/stage|" "$build/install_manifest.txt" | xargs -d '\n' rm -f --
left=$(find "$work/stage" -type f)
[ -z "$left" ] || { echo "left after the uninstall:" >&2; echo "$left" >&2; exit 1; }
echo "installed and ran from $work/stage"
