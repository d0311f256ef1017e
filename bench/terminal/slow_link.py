#!/usr/bin/env python3
"""A pass of the flow animation over a slow link: the terminal's side of the pty is read no
faster than the given bytes a second, as a serial line or a slow connection takes them.

    bench/terminal/slow_link.py [--run-dir build/run] [--rate 9600] [--sixel]

The title page, x, then Enter in the menu starts a pass and Esc, typed at once, ends the run
once the pass is over (the menu reads it). Reported: Enter to the run's end in real time (a
pass is 34,850 ms of the program's clock; the menu's own drawing after it and the end add a
few milliseconds), the bytes the link took meanwhile, and Enter to the end once more, when a
Ctrl+C is typed 2 s into the pass (the run's end does not wait for the link).
"""

import argparse
import os
import select
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import Pty  # noqa: E402


class SlowPty(Pty):
    """The pty read at rate bytes a second, in ticks of 10 ms."""

    def __init__(self, rate, *args):
        self.rate = rate
        super().__init__(*args)

    def _read(self):
        tick, budget, last = 0.01, 0.0, time.monotonic()
        while True:
            now = time.monotonic()
            budget = min(budget + (now - last) * self.rate, self.rate * tick * 4)
            last = now
            want = int(budget)
            if want < 1:
                time.sleep(tick)
                continue
            r, _, _ = select.select([self.master], [], [], 0.5)
            if not r:
                if self.process.poll() is not None:
                    return
                continue
            try:
                chunk = os.read(self.master, want)
            except OSError:
                return
            if not chunk:
                return
            budget -= len(chunk)
            with self.lock:
                asked = self.data.count(b"\x1b[c")
                self.arrivals.append((time.monotonic(), len(self.data)))
                self.data += chunk
                asked = self.data.count(b"\x1b[c") > asked
            if asked:
                os.write(self.master, self.answer)
            time.sleep(tick)


def run(a, interrupt):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"TERM": "xterm-256color", "COLORTERM": "truecolor"})
    run_dir = os.path.abspath(a.run_dir)
    answer = b"\x1b[6;16;8t\x1b[?62;4;22c" if a.sixel else b"\x1b[?62;22c"
    pty = SlowPty(a.rate, [os.path.join(run_dir, "npp-mnemo"), "--terminal"], run_dir, 100, 30,
                  env, answer)
    pty.wait_for("натиснiть".encode(), 0, 120)
    mark = pty.size()
    os.write(pty.master, b"x")
    pty.wait_for(b"\x1b[2J", mark, 120)
    time.sleep(2)  # the menu's picture on its way
    mark = pty.size()
    typed = time.monotonic()
    os.write(pty.master, b"\r")
    if interrupt:
        time.sleep(2)
        os.write(pty.master, b"\x03")
    else:
        os.write(pty.master, b"\x1b")
    status = pty.process.wait(300)
    ended = time.monotonic()
    return (ended - typed) * 1000, pty.size() - mark, status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-dir", default="build/run")
    parser.add_argument("--rate", type=int, default=9600, help="bytes a second")
    parser.add_argument("--sixel", action="store_true")
    a = parser.parse_args()
    ms, taken, status = run(a, False)
    print(f"{a.rate} bytes/s: Enter to the end {ms:.0f} ms, {taken} bytes taken, status {128 - status if status < 0 else status}")
    ms, taken, status = run(a, True)
    print(f"{a.rate} bytes/s: Enter, Ctrl+C 2 s later: to the end {ms:.0f} ms, status {128 - status if status < 0 else status}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
