#!/usr/bin/env python3
"""The golden run's moments as the text kept in expected/: each dump NAME.txt in a form that a
diff reads row by row, and a text page's shot NAME.png as NAME.shot.txt.
  as_text.py RUN_DIR OUT_DIR NAME[=BASE]...
A graphics dump is kept as runs of colour, row by row; NAME=BASE keeps it as the pixels where it
differs from the dump BASE, a later moment of the same screen, so that a moment of the pass
holds only what the flow has lit then. A graphics shot adds nothing to its dump (its pixels are
the dump's colour numbers in the VGA's colours) and is refused; a text shot adds the rendering
of the cells in the driver's font, kept as the colours and a hash of each row of cells."""
import collections
import hashlib
import itertools
import os
import sys

from PIL import Image

CELL_HEIGHT = 16
HASH_DIGITS = 16


def read_dump(run_dir, name):
    with open(os.path.join(run_dir, name + ".txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    if lines[0] == "graphics 640x480" and len(lines) == 481:
        return "graphics", lines[1:]
    if lines[0] == "text 80x25" and len(lines) == 52 and lines[51].startswith("cursor "):
        return "text", lines[1:]
    sys.exit(f"as_text.py: {name}.txt is not a dump")


def runs(row, first=0):
    """A row as `X:C` for each run, C holding from column X on."""
    out, x = [], first
    for colour, group in itertools.groupby(row):
        out.append(f"{x}:{colour}")
        x += len(list(group))
    return " ".join(out)


def changes(row, base):
    """The pixels of a row that differ from the base's, as `X:C` or `X-X2:C` for a stretch of
    one colour."""
    out, x = [], 0
    while x < len(row):
        if row[x] == base[x]:
            x += 1
            continue
        end = x
        while end + 1 < len(row) and row[end + 1] != base[end + 1] and row[end + 1] == row[x]:
            end += 1
        out.append(f"{x}:{row[x]}" if end == x else f"{x}-{end}:{row[x]}")
        x = end + 1
    return " ".join(out)


def by_rows(numbered, first=0):
    """(row, text) pairs as lines, rows in a row with the same text given once."""
    lines = []
    for text, group in itertools.groupby(numbered, key=lambda pair: pair[1]):
        rows = [row for row, _ in group]
        start = previous = rows[0]
        for row in rows[1:] + [None]:
            if row == previous + 1:
                previous = row
                continue
            where = f"row {start + first}" if start == previous else \
                f"rows {start + first}-{previous + first}"
            lines.append(f"{where}: {text}")
            start = previous = row
    return lines


def graphics_form(rows, base_name, base_rows):
    if base_name is None:
        head = ("graphics 640x480, each row as its runs: X:C is colour C from column X on; "
                "rows N-M: the same in each")
        return [head] + by_rows(enumerate(runs(row) for row in rows))
    head = (f"graphics 640x480, {base_name}.txt but for these pixels: X:C is colour C at "
            "column X, X-X2:C from column X to X2; rows N-M: the same in each")
    different = [(y, changes(rows[y], base_rows[y])) for y in range(480) if rows[y] != base_rows[y]]
    return [head] + (by_rows(different) if different else ["no pixel differs"])


def text_form(rows):
    head = ("attributes, each row as its runs: C:AA is attribute AA from column C on; "
            "rows N-M: the same in each")
    attributes = [[row[k:k + 2] for k in range(0, 160, 2)] for row in rows[25:50]]
    return (["text 80x25"] + rows[:25] + [head] +
            by_rows(enumerate(runs(row, 1) for row in attributes), 1) + [rows[50]])


def shot_form(path):
    picture = Image.open(path).convert("RGB")
    width, height = picture.size
    lines = [f"picture {width}x{height}, each row of cells ({CELL_HEIGHT} rows of pixels) as the "
             "colours it shows, with the pixels of each, and the first "
             f"{HASH_DIGITS} hex digits of the SHA-256 of its pixels' RGB bytes"]
    for row in range(height // CELL_HEIGHT):
        cells = picture.crop((0, row * CELL_HEIGHT, width, (row + 1) * CELL_HEIGHT))
        counts = collections.Counter(cells.getdata())
        colours = ", ".join(f"{r:02X}{g:02X}{b:02X} {n}" for (r, g, b), n in sorted(counts.items()))
        digest = hashlib.sha256(cells.tobytes()).hexdigest()[:HASH_DIGITS]
        lines.append(f"row {row + 1}: {colours}; {digest}")
    return lines


def write(out_dir, name, lines):
    with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    run_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    for moment in sys.argv[3:]:
        name, _, base = moment.partition("=")
        mode, rows = read_dump(run_dir, name)
        if mode == "graphics":
            base_rows = None
            if base:
                base_mode, base_rows = read_dump(run_dir, base)
                if base_mode != "graphics":
                    sys.exit(f"as_text.py: {name} is kept against {base}, a text page")
            write(out_dir, name + ".txt", graphics_form(rows, base or None, base_rows))
        else:
            if base:
                sys.exit(f"as_text.py: {name} is a text page, kept whole, not against {base}")
            write(out_dir, name + ".txt", text_form(rows))
        shot = os.path.join(run_dir, name + ".png")
        if os.path.exists(shot):
            if mode == "graphics":
                sys.exit(f"as_text.py: {name}.png is a graphics shot, which adds nothing to "
                         f"{name}.txt: leave it out")
            write(out_dir, name + ".shot.txt", shot_form(shot))


if __name__ == "__main__":
    main()
