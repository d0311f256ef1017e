# The installed program run headless from an empty directory of its own, for install_test.sh and
# package_test.sh: it must reach the menu, its shot the same as the build's own, and the shot
# must land in the directory it was started in.
#   run_installed ROOT (the installed /usr) WORK REFERENCE_SHOT [ARGUMENT...]
run_installed() {
    local root=$1 work=$2 reference=$3
    shift 3
    local start
    start=$(mktemp -d "$work/start-XXXXXX")
    if ! (cd "$start" && "$root/bin/npp-mnemo" "$@" --headless --keys 'x,shot:menu.png,esc' \
        >"$work/stdout" 2>"$work/stderr"); then
        echo "the installed program, run with '$*', failed:" >&2
        cat "$work/stdout" "$work/stderr" >&2
        return 1
    fi
    if [ -s "$work/stderr" ]; then
        echo "the installed program, run with '$*', wrote to standard error:" >&2
        cat "$work/stderr" >&2
        return 1
    fi
    if ! cmp -s "$start/menu.png" "$reference"; then
        echo "the installed program, run with '$*', did not show the menu the build shows" >&2
        return 1
    fi
    if [ -e "$root/share/npp-mnemo/menu.png" ]; then
        echo "the shot landed in the data directory, not where the run started" >&2
        return 1
    fi
}

# The files the installation must hold, as listed, the libraries' directory the build's
# (NPP_INSTALL_LIBDIR: lib, or lib/x86_64-linux-gnu for a build for /usr).
installed_files() {
    sed "s|^lib/|${NPP_INSTALL_LIBDIR:-lib}/|" "$1"
}

# Every file the installation must hold, under ROOT.
check_installed_files() {
    local root=$1 list=$2 missing=0
    while read -r f; do
        if [ ! -f "$root/$f" ]; then
            echo "not installed: $f" >&2
            missing=1
        fi
    done < <(installed_files "$list")
    [ -x "$root/bin/npp-mnemo" ] || { echo "bin/npp-mnemo is not executable" >&2; missing=1; }
    return $missing
}

# The installed program records an MP4 through its module, found from the program's own place
# wherever the tree is: a short headless run from an empty directory, its file an MP4 (the
# first box "ftyp"), nothing on standard error.
#   record_installed ROOT WORK
record_installed() {
    local root=$1 work=$2 start
    start=$(mktemp -d "$work/start-XXXXXX")
    if ! (cd "$start" && "$root/bin/npp-mnemo" --headless --keys 'x,esc' --record run.mp4 \
        >"$work/stdout" 2>"$work/stderr") || [ -s "$work/stderr" ]; then
        echo "the installed program did not record an MP4:" >&2
        cat "$work/stdout" "$work/stderr" >&2
        return 1
    fi
    if [ "$(head -c 8 "$start/run.mp4" | tail -c 4)" != ftyp ]; then
        echo "the installed program's run.mp4 is not an MP4" >&2
        return 1
    fi
}
