#!/usr/bin/env bash
# The golden run: one scripted headless run through every screen of the program, its shots and
# dumps checked against the checksums in expected.sha256. A change to how the emulated PC
# draws, times or reads keys shows up here as a changed file.
#   golden_run.sh BINARY RUN_DIR            check
#   golden_run.sh BINARY RUN_DIR --update   write expected.sha256 afresh
set -euo pipefail
binary=$1 run_dir=$2 mode=${3:-check}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$run_dir"/vga.drv "$run_dir"/191.bmp "$run_dir"/58.bmp "$work"/

keys='shot:01-title.png,dump:01-title.txt,wait:300,shot:01b-title-blink.png,'
keys+='x,shot:02-menu.png,dump:02-menu.txt,'
keys+='down,shot:03-down.png,dump:03-down.txt,up,up,shot:04-up.png,dump:04-up.txt,'
keys+='down,enter,dump:05-diagram.txt,shot:05-diagram.png,'
keys+='wait:150,dump:06-run1.txt,wait:9000,dump:07-run5.txt,wait:6000,dump:08-sweep.txt,'
keys+='wait:5000,dump:09-sweep-late.txt,wait:14000,dump:10-run17.txt,'
keys+='x,wait:1000,shot:11-after-pass.png,dump:11-after-pass.txt,'
keys+='down,enter,shot:12-legend.png,dump:12-legend.txt,up,shot:13-menu.png,dump:13-menu.txt,'
keys+='esc,dump:14-end.txt'
(cd "$work" && "$binary" --headless --keys "$keys" >stdout.bin 2>stderr.txt) || {
    echo "golden run failed with status $?" >&2
    cat "$work"/stderr.txt >&2
    exit 1
}
if [ -s "$work"/stderr.txt ]; then
    echo "golden run wrote to standard error:" >&2
    cat "$work"/stderr.txt >&2
    exit 1
fi
(cd "$work" && sha256sum -- *.png *.txt stdout.bin | grep -v ' stderr.txt$') >"$work"/actual.sha256
if [ "$mode" = --update ]; then
    cp "$work"/actual.sha256 "$here"/expected.sha256
    echo "wrote $here/expected.sha256"
    exit 0
fi
diff -u "$here"/expected.sha256 "$work"/actual.sha256
