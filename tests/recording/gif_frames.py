#!/usr/bin/env python3
"""A GIF read back by an independent decoder (Pillow): its header, its frames as shown one after
another, and how long each shows. As a command, for tests written in other languages:
  gif_frames.py frames FILE   the loop count (or "once"), then a line for each frame: its
                              delay in cs and the CRC-32 of its picture as shown (RGB bytes,
                              row by row), in hex
"""
import sys
import zlib

from PIL import Image


class Recording:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.raw = f.read()
        self.image = Image.open(path)
        self.image.load()
        self.size = self.image.size
        self.loop = self.image.info.get("loop")  # None: no Netscape extension, plays once
        self.durations = []  # in centiseconds
        self.disposals = []
        self.transparent = []
        for n in range(self.image.n_frames):
            self.image.seek(n)
            self.durations.append(self.image.info["duration"] // 10)
            self.disposals.append(self.image.disposal_method)
            self.transparent.append("transparency" in self.image.info)

    def global_colours(self):
        """The global colour table, as 0xRRGGBB."""
        flags = self.raw[10]
        if not flags & 0x80:
            return []
        count = 2 << (flags & 7)
        table = self.raw[13:13 + 3 * count]
        return [table[k] << 16 | table[k + 1] << 8 | table[k + 2] for k in range(0, len(table), 3)]

    def starts(self):
        """When each frame begins, in centiseconds."""
        out, t = [], 0
        for d in self.durations:
            out.append(t)
            t += d
        return out

    def frame_at(self, ms):
        """The index of the frame shown ms milliseconds in."""
        cs = ms / 10
        for n, (start, d) in enumerate(zip(self.starts(), self.durations)):
            if start <= cs < start + d:
                return n
        raise ValueError(f"{ms} ms is past the recording's end")

    def picture(self, n):
        """Frame n as shown, all the frames before it drawn beneath it: RGB bytes."""
        self.image.seek(n)
        return self.image.convert("RGB").tobytes()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "frames":
        r = Recording(sys.argv[2])
        print("once" if r.loop is None else r.loop)
        for n in range(len(r.durations)):
            print(r.durations[n], f"{zlib.crc32(r.picture(n)):08x}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
