#!/usr/bin/env python3
"""Figures of the window under Xvfb at scale 2: CPU share while the program waits for a key and
over a whole animation pass, the real length of a pass against its 34,850 ms of delays, start-up
to the first frame, key-to-frame latency and resident memory.

    bench/window/measure.py [--run-dir build/run] [--opengl] [--record]

Needs Xvfb, and libX11 and libXtst (which xdotool brings). The program runs from the run
directory; keys are typed with XTest and the screen is read with XGetImage, a few times a
millisecond, so that each moment is known to about a millisecond. --opengl measures SDL's
OpenGL path as well (SDL_FRAMEBUFFER_ACCELERATION=1), for comparison; --record measures the
window recording the run into a GIF (--record FILE) as well, and gives the file's size.
"""

import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PASS_DELAYS_MS = 34850  # the sum of the delays of one pass of the flow animation
PASS_STEPS = 404  # its delays: each one frame or more to show
SCREEN_W, SCREEN_H = 1280, 1024
WIN_W, WIN_H = 1280, 960  # scale 2
# Centred with the 40 rows it keeps for a title bar, which with no window manager are below it.
TITLE_BAR = 40
WIN_X, WIN_Y = (SCREEN_W - WIN_W) // 2, (SCREEN_H - TITLE_BAR - WIN_H) // 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's screen, read and typed on through Xlib and XTest."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.d)

    def grab(self, x, y, w, h):
        """The bytes of a rectangle of the screen, in the window's coordinates."""
        img = self.x.XGetImage(self.d, self.root, WIN_X + x, WIN_Y + y, w, h, 0xFFFFFFFF, 2)
        if not img:
            return b""
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        self.x.XFree(img.contents.data)
        self.x.XFree(img)
        return data

    def key(self, name):
        code = self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x.XSync(self.d, 0)

    def wait_for(self, region, test, timeout=60.0):
        """Reads the region until test(bytes) holds; the time it first held, or None. A short
        sleep between reads leaves the X server free for the program: a client that keeps it
        busy delays the others by whole time slices."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            data = self.grab(*region)
            now = time.monotonic()
            if test(data):
                return now
            time.sleep(0.0005)
        return None


def cpu_seconds(pid):
    """CPU time of all the threads of a process, in seconds, from the scheduler's counts."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def memory_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def start_xvfb():
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                               f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-br"],
                              pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(r, 1)
        if not c:
            raise RuntimeError("Xvfb did not start")
        number += c
    os.close(r)
    return server, ":" + number.decode().strip()


def share(program, server, seconds):
    """CPU shares of the program and of the X server over the next `seconds` of wall time."""
    p0, s0, t0 = cpu_seconds(program.pid), cpu_seconds(server.pid), time.monotonic()
    time.sleep(seconds)
    p1, s1, t1 = cpu_seconds(program.pid), cpu_seconds(server.pid), time.monotonic()
    return (p1 - p0) / (t1 - t0), (s1 - s0) / (t1 - t0)


def measure(run_dir, display, server, env_extra, args_extra, idle_seconds):
    scr = Screen(display)
    env = dict(os.environ, DISPLAY=display, **env_extra)
    env.pop("WAYLAND_DISPLAY", None)
    fig = []  # (what, value)
    top_row = (0, 0, WIN_W, 38)  # the title page's first line of text
    header = (0, 40, WIN_W, 290)  # the menu's title bar and first item
    markers = (270, 200, 140, 560)  # the left marker's column, items 1 to 3

    t0 = time.monotonic()
    program = subprocess.Popen([os.path.join(run_dir, "npp-mnemo"), "--scale", "2", *args_extra],
                               cwd=run_dir, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        shown = scr.wait_for(top_row, lambda d: d.strip(b"\0") != b"")
        fig.append(("startup to first frame (ms)", (shown - t0) * 1000))
        time.sleep(1)
        mine, xs = share(program, server, idle_seconds)
        fig.append(("waiting for a key, text mode (title page): CPU %", mine))
        fig.append(("  the X server meanwhile: CPU %", xs))

        title = scr.grab(*header)
        t_menu = time.monotonic()
        scr.key("Return")
        shown_menu = scr.wait_for(header, lambda d: d != title)
        fig.append(("key to frame, title page to menu, drawing it included (ms)",
                    (shown_menu - t_menu) * 1000))
        time.sleep(0.5)
        menu = scr.grab(*header)
        mine, xs = share(program, server, idle_seconds)
        fig.append(("waiting for a key, graphics (menu): CPU %", mine))
        fig.append(("  the X server meanwhile: CPU %", xs))

        latencies = []
        for _ in range(30):  # a multiple of 3: item 1 selected again at the end
            before = scr.grab(*markers)
            t = time.monotonic()
            scr.key("Down")
            shown = scr.wait_for(markers, lambda d: d != before)
            latencies.append((shown - t) * 1000)
            time.sleep(0.05)
        fig.append(("key to frame, Down in the menu, median (ms)",
                    statistics.median(latencies)))
        fig.append(("key to frame, Down in the menu, slowest of 30 (ms)", max(latencies)))

        # Item 1: the diagram, then one pass of the animation; a key typed at once makes the
        # pass the last, and the menu comes back when it is over.
        t = time.monotonic()
        scr.key("Return")
        drawn = scr.wait_for(header, lambda d: d != menu)
        fig.append(("key to frame, menu to diagram, drawing it included (ms)",
                    (drawn - t) * 1000))
        c0 = cpu_seconds(program.pid)
        s0 = cpu_seconds(server.pid)
        scr.key("x")
        rss_animation = memory_kib(program.pid, "VmRSS")
        time.sleep(PASS_DELAYS_MS / 1000 - 1)  # looking only near the end disturbs nothing
        back = scr.wait_for(header, lambda d: d == menu, timeout=30)
        c1, s1 = cpu_seconds(program.pid), cpu_seconds(server.pid)
        # From the diagram's frame to the menu's frame: the pass, then the menu's drawing,
        # which took about as long as on the way from the title page.
        menu_build = (shown_menu - t_menu) * 1000
        length = (back - drawn) * 1000 - menu_build
        fig.append(("pass: real length (ms), nominal 34850", length))
        fig.append(("pass: over its delays (%)",
                    (length - PASS_DELAYS_MS) / PASS_DELAYS_MS * 100))
        fig.append(("pass: CPU % (the menu's drawing included)",
                    (c1 - c0) / (back - drawn)))
        fig.append(("pass: CPU per step of the animation (ms)", (c1 - c0) * 1000 / PASS_STEPS))
        fig.append(("  the X server meanwhile: CPU %", (s1 - s0) / (back - drawn)))
        fig.append(("resident memory during the animation (MiB)", rss_animation / 1024))
        fig.append(("resident memory, peak (MiB)", memory_kib(program.pid, "VmHWM") / 1024))
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()
    return fig


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run-dir", default=os.path.join(here, "..", "..", "build", "run"))
    parser.add_argument("--opengl", action="store_true")
    parser.add_argument("--record", action="store_true")
    parser.add_argument("--idle-seconds", type=float, default=20)
    args = parser.parse_args()
    run_dir = os.path.abspath(args.run_dir)

    server, display = start_xvfb()
    try:
        gif = os.path.join(tempfile.mkdtemp(), "run.gif")
        paths = [("window framebuffer (as shipped)", {}, [])]
        if args.opengl:
            paths.append(("OpenGL (SDL_FRAMEBUFFER_ACCELERATION=1)",
                          {"SDL_FRAMEBUFFER_ACCELERATION": "1"}, []))
        if args.record:
            paths.append(("window framebuffer, recording a GIF (--record)", {}, ["--record", gif]))
        for name, env, extra in paths:
            fig = measure(run_dir, display, server, env, extra, args.idle_seconds)
            if extra:
                fig.append(("GIF of the run, ended by SIGTERM (KiB)", os.path.getsize(gif) / 1024))
                os.remove(gif)
            print(f"## {name}")
            for key, value in fig:
                if "CPU %" in key:
                    value *= 100
                print(f"| {key} | {value:.2f} |")
            print()
            sys.stdout.flush()
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
