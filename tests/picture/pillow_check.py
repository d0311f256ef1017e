#!/usr/bin/env python3
"""The program's two pictures, read by an independent decoder (Pillow), against what the
program puts on the screen when it draws them: pixel for pixel, through the VGA palette."""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def rgb(colour):
    c = PALETTE[colour]
    return (c >> 16, (c >> 8) & 0xFF, c & 0xFF)


def dump_of(binary, run_dir, keys):
    with tempfile.TemporaryDirectory() as d:
        for f in ("vga.drv", "191.bmp", "58.bmp"):
            shutil.copy(os.path.join(run_dir, f), d)
        subprocess.run([binary, "--headless", "--keys", keys + ",dump:d.txt"], cwd=d, check=True)
        with open(os.path.join(d, "d.txt")) as f:
            lines = f.read().splitlines()
    assert lines[0] == "graphics 640x480", lines[0]
    return [[int(ch, 16) for ch in row] for row in lines[1:481]]


def compare(name, picture, screen, x0, skip):
    """Every pixel of the picture that lands on the screen at (x0 + k, r - 1), outside the
    places the menu draws over, has the screen colour whose RGB the decoder gives."""
    img = Image.open(picture).convert("RGB")
    assert img.size == (640, 480), img.size
    bad = 0
    for r in range(1, 480):
        y = r - 1
        for k in range(640):
            x = x0 + k
            if x >= 640 or skip(x, y):
                continue
            if img.getpixel((k, r)) != rgb(screen[y][x]):
                bad += 1
                if bad <= 5:
                    print(f"{name}: ({x}, {y}) shows colour {screen[y][x]}, Pillow reads {img.getpixel((k, r))}")
    print(f"{name}: {bad} pixels differ")
    return bad == 0


def in_menu(x, y):
    bars = any(225 <= x <= 377 and top <= y <= top + 45 for top in (125, 225, 325))
    marker_place = 140 <= x <= 200 and 100 <= y <= 170
    right_marker = 380 <= x <= 440 and 110 <= y <= 170
    return bars or marker_place or right_marker


def main():
    binary, run_dir = sys.argv[1], sys.argv[2]
    ok = compare("191.bmp", os.path.join(run_dir, "191.bmp"), dump_of(binary, run_dir, "x,enter"), 5,
                 lambda x, y: False)
    ok &= compare("58.bmp", os.path.join(run_dir, "58.bmp"), dump_of(binary, run_dir, "x"), 0, in_menu)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
