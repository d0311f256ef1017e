#!/usr/bin/env python3
"""Figures of the program's start, each process run whole many times: the CPU time, wall time and
peak resident memory of `npp-mnemo --version` and of a whole headless run through every screen,
and under Xvfb the time until the window is mapped and its first frame shown, with the memory
the process has held by then; once each, the shared libraries the loader opens and the
relocations it does.

    bench/start/measure.py [--run-dir build/run] [--runs 30] [--compare OTHER_RUN_DIR]
                           [--no-window]

CPU time (user + system) and peak memory (ru_maxrss) come from os.wait4's rusage. A process
started straight from Python would carry Python's own peak into its ru_maxrss (the kernel keeps
the highest memory the process ever had, from before its exec too), so each run is forked by a
shell that hands back its pid and leaves it to this script, which is made the runs' subreaper.
Wall time runs from the moment that pid comes back to the process's end. The window's figures
are read while it runs: mapped is the MapNotify an X client gets on the root window, the first
frame is the first read of the window's top rows (XGetImage) that is not black, and its memory
then is VmHWM in /proc/PID/status; SIGTERM then ends it. The libraries and relocations come from
the loader's own report, one run with LD_DEBUG=files,statistics.

--compare runs the same cases against a second run directory, each run of one build beside the
same run of the other so that the machine's load falls on both alike, and gives this build's
figures over the other's. The headless run is made in a copy of each run directory.
"""

import argparse
import ctypes
import os
import re
import runpy
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The title page, the menu, a pass of the diagram's flows (a key typed during it, read by the
# menu when the pass is over), the legend, the menu again, and Esc there: the end.
HEADLESS_KEYS = "x enter wait:2000 x wait:35000 down enter x esc"
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PR_SET_CHILD_SUBREAPER = 36


def window_figures():
    """The window's measuring script, for its X server and its XImage."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window", "measure.py")
    return runpy.run_path(path)


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", MapEvent), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Screen:
    """The X server as a client that hears of every window mapped on its root."""

    def __init__(self, display, ximage):
        x = self.x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x.XGetImage.restype = ctypes.POINTER(ximage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        # A window gone between two requests is an error to pass over, not the end of this
        # script, which Xlib's own handler would make it.
        self.on_error = ERROR_HANDLER(lambda d, e: 0)
        x.XSetErrorHandler(self.on_error)
        self.d = x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display)
        x.XSelectInput(self.d, x.XDefaultRootWindow(self.d), SUBSTRUCTURE_NOTIFY_MASK)
        self.fd = x.XConnectionNumber(self.d)

    def forget_events(self):
        self.x.XSync(self.d, 0)
        event = Event()
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, ctypes.byref(event))

    def wait_mapped(self, timeout):
        """The moment a window was next mapped, and the window; None when none was."""
        event = Event()
        end = time.monotonic() + timeout
        while True:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    return time.monotonic(), event.xmap.window
            left = end - time.monotonic()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

    def top_rows(self, window):
        """The bytes of the window's top rows, b"" when they cannot be read."""
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x.XGetGeometry(self.d, window, *map(ctypes.byref,
                                   (root, x, y, w, h, border, depth))):
            return b""
        rows = min(h.value, 40)
        img = self.x.XGetImage(self.d, window, 0, 0, w.value, rows, 0xFFFFFFFF, 2)
        if not img:
            return b""
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * rows)
        self.x.XFree(img.contents.data)
        self.x.XFree(img)
        return data


class Build:
    """One run directory, and a copy of it for the headless runs."""

    def __init__(self, run_dir):
        self.run_dir = os.path.abspath(run_dir)
        self.program = os.path.join(self.run_dir, "npp-mnemo")
        if not os.access(self.program, os.X_OK):
            raise SystemExit(f"no program in {self.run_dir}")
        self.copy = tempfile.mkdtemp(prefix="start-bench-")
        shutil.copytree(self.run_dir, self.copy, dirs_exist_ok=True)
        self.runs = {}  # case: [(cpu ms, wall ms, peak MiB, ...)]
        self.loader = {}  # case: the loader's figures

    def add(self, case, figures):
        self.runs.setdefault(case, []).append(figures)


def launch(args, cwd, env):
    """Starts args as a grandchild, forked by a shell that gives back its pid; the pid and the
    moment it came."""
    shell = subprocess.Popen(["/bin/sh", "-c", '"$@" </dev/null >/dev/null 2>&1 & echo $!', "sh",
                              *args], cwd=cwd, env=env, stdout=subprocess.PIPE)
    line = shell.stdout.readline()
    started = time.monotonic()
    shell.stdout.close()
    shell.wait()
    return int(line), started


def finish(pid):
    """Waits for the run; its exit code (minus the signal's number when one ended it), CPU time
    in ms, the moment it ended and its peak memory in MiB."""
    _, status, usage = os.wait4(pid, 0)
    ended = time.monotonic()
    cpu = (usage.ru_utime + usage.ru_stime) * 1000
    return os.waitstatus_to_exitcode(status), cpu, ended, usage.ru_maxrss / 1024


def plain_env(display=None):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("LD_DEBUG")}
    if display:
        env["DISPLAY"] = display
    return env


def whole_run(build, case):
    if case == "--version":
        args, cwd = [build.program, "--version"], build.run_dir
    else:
        args, cwd = [build.program, "--headless", "--keys", HEADLESS_KEYS], build.copy
    pid, started = launch(args, cwd, plain_env())
    code, cpu, ended, peak = finish(pid)
    if code != 0:
        raise SystemExit(f"{build.program} {case}: exit status {code}, not 0")
    return cpu, (ended - started) * 1000, peak


def vm_hwm_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise SystemExit(f"no VmHWM for process {pid}")


def window_run(build, screen, display, env_extra=None, pids=None):
    """Start to mapped and to the first frame (ms), the peak memory then (MiB), and the CPU
    time of the whole run, start to SIGTERM's end (ms). The run's pid is added to pids."""
    screen.forget_events()
    env = dict(plain_env(display), **(env_extra or {}))
    pid, started = launch([build.program], build.run_dir, env)
    if pids is not None:
        pids.append(pid)
    try:
        mapped = screen.wait_mapped(30)
        if mapped is None:
            raise SystemExit(f"{build.program}: no window mapped within 30 s")
        moment, window = mapped
        end = time.monotonic() + 30
        while screen.top_rows(window).strip(b"\0") == b"":
            if time.monotonic() > end:
                raise SystemExit(f"{build.program}: no frame shown within 30 s")
            time.sleep(0.0005)
        shown = time.monotonic()
        held = vm_hwm_mib(pid)
    finally:
        os.kill(pid, signal.SIGTERM)
        code, cpu, _, _ = finish(pid)
    if code not in (-signal.SIGTERM, 128 + signal.SIGTERM):
        raise SystemExit(f"{build.program}: exit status {code} after SIGTERM")
    return (moment - started) * 1000, (shown - started) * 1000, held, cpu


def loader_figures(build, case, screen=None, display=None):
    """The libraries the loader opened (and of them those opened later, by dlopen), the
    relocations at the start and at the end, and the relative relocations at the start."""
    out = tempfile.mkdtemp(prefix="start-ld-")
    extra = {"LD_DEBUG": "files,statistics", "LD_DEBUG_OUTPUT": os.path.join(out, "ld")}
    pids = []
    if case == "window":
        window_run(build, screen, display, extra, pids)
    else:
        args = [build.program] + (["--version"] if case == "--version" else
                                  ["--headless", "--keys", HEADLESS_KEYS])
        pids.append(launch(args, build.copy, dict(plain_env(), **extra))[0])
        finish(pids[0])
    # The loader writes to the name and the pid: the shell that forked the run reports too.
    try:
        with open(os.path.join(out, f"ld.{pids[0]}"), errors="replace") as f:
            report = f.read()
    except OSError:
        report = ""
    shutil.rmtree(out)

    def number(label):
        found = re.search(r"^\s*\d+:\s+" + label + r": (\d+)", report, re.M)
        return int(found.group(1)) if found else None

    figures = {"libraries": len(re.findall(r"generating link map", report)),
               "dlopen": len(re.findall(r"dynamically loaded by", report)),
               "relocations": number("number of relocations"),
               "final": number("final number of relocations"),
               "relative": number("number of relative relocations")}
    if not figures["libraries"] or figures["relocations"] is None:
        raise SystemExit(f"{build.program} {case}: no report from the loader")
    return figures


WHOLE = ["CPU, user + system (ms)", "wall (ms)", "peak resident memory (MiB)"]
WINDOW = ["start to the window mapped (ms)", "start to the first frame shown (ms)",
          "peak resident memory at the first frame (MiB)",
          "CPU, start to the end by SIGTERM (ms)"]


def names(case):
    return WINDOW if case == "window" else WHOLE


def print_build(title, build, cases):
    print(f"## {title}: {build.run_dir}")
    print()
    print("| case | figure | min | median | max |")
    print("|---|---|---|---|---|")
    for case in cases:
        runs = build.runs[case]
        for i, name in enumerate(names(case)):
            values = [r[i] for r in runs]
            print(f"| {case} | {name} | {min(values):.2f} | {statistics.median(values):.2f} | "
                  f"{max(values):.2f} |")
    print()
    print("| case | libraries opened (by dlopen) | relocations at the start | at the end | "
          "relative relocations |")
    print("|---|---|---|---|---|")
    for case in cases:
        f = build.loader[case]
        final = "-" if f["final"] is None else f["final"]
        print(f"| {case} | {f['libraries']} ({f['dlopen']}) | {f['relocations']} | {final} | "
              f"{f['relative']} |")
    print()


def print_ratios(this, other, cases):
    print("## this build over the other")
    print()
    print("| case | figure | medians | minima |")
    print("|---|---|---|---|")
    for case in cases:
        for i, name in enumerate(names(case)):
            a = [r[i] for r in this.runs[case]]
            b = [r[i] for r in other.runs[case]]
            figure = name.rsplit(" (", 1)[0]  # a ratio has no unit
            print(f"| {case} | {figure} | {statistics.median(a) / statistics.median(b):.2f} | "
                  f"{min(a) / min(b):.2f} |")
        print(f"| {case} | libraries opened | "
              f"{this.loader[case]['libraries'] / other.loader[case]['libraries']:.2f} | |")
        print(f"| {case} | relocations at the start | "
              f"{this.loader[case]['relocations'] / other.loader[case]['relocations']:.2f} | |")
    print()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run-dir", default=os.path.join(here, "..", "..", "build", "run"))
    parser.add_argument("--compare", metavar="OTHER_RUN_DIR",
                        help="a second build's run directory, measured the same way beside it")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--no-window", action="store_true", help="leave out the window (Xvfb)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be 1 or more")

    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise SystemExit("cannot become the runs' subreaper")
    builds = [Build(args.run_dir)] + ([Build(args.compare)] if args.compare else [])
    cases = ["--version", "headless run"] + ([] if args.no_window else ["window"])
    server = screen = display = None
    try:
        if not args.no_window:
            if not shutil.which("Xvfb"):
                raise SystemExit("no Xvfb: --no-window leaves the window out")
            window = window_figures()
            server, display = window["start_xvfb"]()
            screen = Screen(display, window["XImage"])
        for case in cases:
            measure = (lambda b: window_run(b, screen, display)) if case == "window" else \
                (lambda b: whole_run(b, case))
            for build in builds:
                measure(build)  # the files read once into the page cache, not counted
            for _ in range(args.runs):
                for build in builds:
                    build.add(case, measure(build))
            for build in builds:
                build.loader[case] = loader_figures(build, case, screen, display)
    finally:
        if server:
            server.terminate()
            server.wait()
        for build in builds:
            shutil.rmtree(build.copy, ignore_errors=True)

    runs = "1 run" if args.runs == 1 else f"{args.runs} runs"
    print(f"{runs} of each case; the headless run's keys: {HEADLESS_KEYS}")
    print()
    print_build("this build", builds[0], cases)
    if args.compare:
        print_build("the other build", builds[1], cases)
        print_ratios(builds[0], builds[1], cases)
    return 0


if __name__ == "__main__":
    sys.exit(main())
