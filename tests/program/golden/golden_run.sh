#!/usr/bin/env bash
# The golden run: one scripted headless run through every screen of the program, each moment's
# dump (and a text page's shot) kept as text in expected/ (as_text.py says how) and compared
# with it line by line. A change to how the emulated PC draws, times or reads keys shows up here
# as the rows that changed.
#   golden_run.sh BINARY RUN_DIR            check
#   golden_run.sh BINARY RUN_DIR --update   write expected/ afresh
set -euo pipefail
binary=$1 run_dir=$2 mode=${3:-check}
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/expected
shown=40 # lines of each file's diff shown
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$run_dir"/vga.drv "$run_dir"/191.bmp "$run_dir"/58.bmp "$work"/

# The key list, and the moments it keeps: `dump NAME [BASE]`, BASE being an earlier moment of
# the same graphics screen, which NAME is kept against. Each moment shows something none of the
# others does: a headless shot draws the cursor and the blinking cells in their visible phase
# at any time, so a later moment of a page could only repeat it, and the menu has only its
# three selections.
keys='' moments=()
press() { keys+="$1,"; }
dump() {
    keys+="dump:$1.txt,"
    moments+=("$1${2:+=$2}")
}
# Of the text pages only: a graphics shot is its dump in the VGA's colours.
shot() { keys+="shot:$1.png,"; }

dump 01-title # the blinking prompt's attribute and the cursor's place are in the dump
shot 01-title
press x
dump 02-menu # item 1 selected
press down
dump 03-down 02-menu
press up,up # back to item 1, and on round to item 3
dump 04-up 02-menu
press down,enter # round to item 1: the diagram, as the pass looks for a key before its first dash
dump 05-diagram
press wait:150
dump 06-run1 05-diagram
press wait:9000
dump 07-run5 05-diagram
press wait:6000
dump 08-sweep 05-diagram
press wait:5000
dump 09-sweep-late 05-diagram
press wait:14000
dump 10-run16 05-diagram
press x,wait:500 # typed 700 ms before the pass ends: the pass runs on
dump 11-key-waiting 05-diagram
press wait:500,down,enter # the menu took it once the pass was over
dump 12-legend
shot 12-legend
# The legend ends on the first code of Up, and the menu takes the second: item 3 is selected,
# so two Downs open the legend again. Its screen is cleared in the attribute of the first's
# prompt.
press up,down,down,enter
dump 13-legend-again
shot 13-legend-again
press x,esc
dump 14-end

(cd "$work" && "$binary" --headless --keys "${keys%,}" >stdout.bin 2>stderr.txt) || {
    echo "golden run failed with status $?" >&2
    cat "$work"/stderr.txt >&2
    exit 1
}
for stream in stdout.bin stderr.txt; do
    if [ -s "$work/$stream" ]; then
        echo "golden run wrote to standard ${stream%.*}:" >&2
        cat "$work/$stream" >&2
        exit 1
    fi
done
/usr/bin/python3 "$here"/as_text.py "$work" "$work"/actual "${moments[@]}"

if [ "$mode" = --update ]; then
    rm -rf "$expected"
    cp -r "$work"/actual "$expected"
    echo "wrote $(find "$expected" -type f | wc -l) files, $(du -sb "$expected" | cut -f1) bytes, into $expected"
    exit 0
fi

failed=0
for name in $( (ls "$expected" && ls "$work"/actual) | sort -u); do
    want=$expected/$name got=$work/actual/$name
    if [ ! -e "$got" ]; then
        echo "golden run: expected/$name is not made by the run"
        failed=$((failed + 1))
    elif [ ! -e "$want" ]; then
        echo "golden run: $name is made by the run, not in expected/"
        failed=$((failed + 1))
    elif ! cmp -s "$want" "$got"; then
        lines=$(diff -u "$want" "$got" | wc -l || true)
        diff -u --label "expected/$name" --label "made/$name" "$want" "$got" | head -n "$shown" || true
        [ "$lines" -le "$shown" ] || echo "... $((lines - shown)) more lines of diff"
        failed=$((failed + 1))
    fi
done
if [ "$failed" -gt 0 ]; then
    echo "golden run: $failed of $(find "$expected" -type f | wc -l) files differ; if the change is meant," \
        "write them afresh with: $0 BINARY RUN_DIR --update"
    exit 1
fi
