#!/usr/bin/env python3
"""Figures of the program in a terminal: CPU share while it waits for a key on the title page
and in the menu, and over a whole animation pass; the bytes it sends meanwhile; key to the
terminal's first bytes of the next screen.

    bench/terminal/measure.py [--run-dir build/run] [--size 100x30] [--term xterm-256color]
                              [--colorterm truecolor] [--sixel]

The program runs as `npp-mnemo --terminal` from the run directory on a pty of the given size,
whose other side this script reads at once (it answers the device attributes query as a
terminal does, with --sixel as one that draws sixel and gives its cells' size, and keeps what
it reads only to look for the moments it times). CPU time is
taken from /proc/PID/task/*/schedstat, in nanoseconds.
"""

import argparse
import fcntl
import importlib.util
import os
import select
import struct
import subprocess
import sys
import termios
import threading
import time

PASS_MS = 34850  # the delays of one pass of the flow animation


def window_figures():
    """The window's measuring script, for its reading of CPU time."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window", "measure.py")
    found = importlib.util.spec_from_file_location("window_measure", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


cpu_seconds = window_figures().cpu_seconds


class Pty:
    def __init__(self, args, run_dir, columns, rows, env, answer):
        self.master, slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

        # The pty as the run's controlling terminal, in a session of its own: util-linux's
        # setsid, which execs the program in its place.
        self.process = subprocess.Popen(["setsid", "--ctty"] + args, cwd=run_dir, env=env,
                                        stdin=slave, stdout=slave, stderr=subprocess.DEVNULL)
        os.close(slave)
        self.answer = answer
        self.lock = threading.Lock()
        self.data = bytearray()
        self.arrivals = []  # (time, offset in data) of each read
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            r, _, _ = select.select([self.master], [], [], 0.5)
            if not r:
                if self.process.poll() is not None:
                    return
                continue
            try:
                chunk = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not chunk:
                return
            now = time.monotonic()
            with self.lock:
                asked = self.data.count(b"\x1b[c")
                self.arrivals.append((now, len(self.data)))
                self.data += chunk
                asked = self.data.count(b"\x1b[c") > asked
            if asked:
                os.write(self.master, self.answer)

    def size(self):
        with self.lock:
            return len(self.data)

    def wait_for(self, needle, start, limit=30.0):
        """The moment the bytes after offset start first held needle."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            with self.lock:
                at = self.data.find(needle, start)
                if at >= 0:
                    for moment, offset in reversed(self.arrivals):
                        if offset <= at:
                            return moment
            time.sleep(0.0005)
        with self.lock:
            tail = bytes(self.data[start:])[-300:]
        raise RuntimeError(f"never came: {needle!r}; the last bytes after the mark: {tail!r}")


def share(pty, seconds):
    """CPU share and bytes sent over the next seconds."""
    pid = pty.process.pid
    c0, b0, t0 = cpu_seconds(pid), pty.size(), time.monotonic()
    time.sleep(seconds)
    c1, b1, t1 = cpu_seconds(pid), pty.size(), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0), (b1 - b0) / (t1 - t0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-dir", default="build/run")
    parser.add_argument("--size", default="100x30")
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--colorterm", default="truecolor")
    parser.add_argument("--sixel", action="store_true",
                        help="answer as a terminal that draws sixel, its cells 8 x 16 pixels")
    a = parser.parse_args()
    columns, rows = map(int, a.size.split("x"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"TERM": a.term, "COLORTERM": a.colorterm})
    run_dir = os.path.abspath(a.run_dir)
    started = time.monotonic()
    answer = b"\x1b[6;16;8t\x1b[?62;4;22c" if a.sixel else b"\x1b[?62;22c"
    pty = Pty([os.path.join(run_dir, "npp-mnemo"), "--terminal"], run_dir, columns, rows, env,
              answer)
    title = "натиснiть".encode()
    shown = pty.wait_for(title, 0)
    print(f"start-up to the title page's text: {(shown - started) * 1000:.0f} ms")
    time.sleep(1)
    cpu, rate = share(pty, 20)
    print(f"title page, waiting for a key (cursor and blink): CPU {cpu:.2f} %, {rate:.0f} bytes/s")

    mark = pty.size()
    typed = time.monotonic()
    os.write(pty.master, b"x")
    cleared = pty.wait_for(b"\x1b[2J", mark)
    print(f"key to the first bytes of the menu (the text page cleared): "
          f"{(cleared - typed) * 1000:.1f} ms")
    time.sleep(1)
    cpu, rate = share(pty, 10)
    print(f"menu, waiting for a key: CPU {cpu:.2f} %, {rate:.0f} bytes/s")

    os.write(pty.master, b"\r")
    time.sleep(0.5)
    cpu, rate = share(pty, PASS_MS / 1000 - 5)
    print(f"the animation, most of a pass: CPU {cpu:.2f} %, {rate:.0f} bytes/s")
    # Down, read by the menu once the pass is over; then Enter: the legend page.
    os.write(pty.master, b"\x1b[B")
    time.sleep(8)
    mark = pty.size()
    typed = time.monotonic()
    os.write(pty.master, b"\r")
    legend = pty.wait_for("турбына".encode(), mark)
    print(f"key to the legend page's text (Enter in the menu): {(legend - typed) * 1000:.1f} ms")
    time.sleep(1)
    cpu, rate = share(pty, 10)
    print(f"legend page, waiting for a key: CPU {cpu:.2f} %, {rate:.0f} bytes/s")

    os.write(pty.master, b"x")
    time.sleep(0.5)
    os.write(pty.master, b"\x1b")
    status = pty.process.wait(30)
    print(f"exit status after Esc in the menu: {status}")
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
