#!/usr/bin/env python3
"""Figures of one pass recorded as MP4 (npp-mnemo --record-pass FILE.mp4 --record-scale N):
the wall time of the whole run, its CPU time (user and system) and its peak resident memory,
at scales 1, 2 and 4; and what ffprobe reads of the file: its size and the H.264 level it says.

    bench/recording/measure.py [--run-dir build/run] [--scales 1,2,4] [--runs 3] [--cpu 0]
                               [--gif]

The program runs from the run directory, writing into a temporary directory of its own, under
GNU time (/usr/bin/time), whose figures are the program's alone: a child of this script would
count the script's own memory, which its start copies, in its peak. Wall time and CPU are the
median of the runs, the peak resident memory (what /usr/bin/time -v calls the maximum resident
set size) their largest. --cpu runs them on one core (as taskset -c does); --gif measures the
GIF of the same pass as well, for comparison.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def measure(binary, run_dir, out, scale):
    """One run: wall seconds, CPU seconds, peak resident KiB, as GNU time gives them."""
    with tempfile.NamedTemporaryFile("r") as figures:
        r = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", figures.name, binary,
                            "--record-pass", out, "--record-scale", str(scale)],
                           cwd=run_dir, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           text=True)
        if r.returncode != 0:
            raise RuntimeError(f"scale {scale}: status {r.returncode}: {r.stderr!r}")
        wall, user, system, peak = figures.read().split()
    return float(wall), float(user) + float(system), int(peak)


def probed(path):
    """The level the stream says ("4.1"), or "-" when ffprobe is not there or reads none."""
    if not shutil.which("ffprobe"):
        return "-"
    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_streams",
                          path], capture_output=True, text=True).stdout
    level = (json.loads(out or "{}").get("streams") or [{}])[0].get("level")
    return "-" if level is None else f"{level // 10}.{level % 10}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-dir", default="build/run")
    parser.add_argument("--scales", default="1,2,4")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cpu", type=int, help="run on this core alone")
    parser.add_argument("--gif", action="store_true", help="the GIF of the pass as well")
    a = parser.parse_args()
    if not os.access("/usr/bin/time", os.X_OK):
        print("needs GNU time, /usr/bin/time (Debian's package time)", file=sys.stderr)
        return 1
    if a.cpu is not None:
        os.sched_setaffinity(0, {a.cpu})  # the runs started from here inherit it
    run_dir = os.path.abspath(a.run_dir)
    binary = os.path.join(run_dir, "npp-mnemo")
    formats = ["mp4", "gif"] if a.gif else ["mp4"]
    where = "on core %d alone" % a.cpu if a.cpu is not None else f"on {os.cpu_count()} cores"
    print(f"one pass recorded, {where}, {a.runs} run(s) each: median wall and CPU, peak memory")
    print("format  scale  size         wall      CPU      peak RSS  bytes     level")
    with tempfile.TemporaryDirectory() as work:
        for kind in formats:
            for scale in (int(s) for s in a.scales.split(",")):
                out = os.path.join(work, f"pass{scale}.{kind}")
                runs = [measure(binary, run_dir, out, scale) for _ in range(a.runs)]
                wall = statistics.median(r[0] for r in runs)
                cpu = statistics.median(r[1] for r in runs)
                peak = max(r[2] for r in runs)
                level = probed(out) if kind == "mp4" else "-"
                print(f"{kind:6}  {scale:5}  {640 * scale:4} x {480 * scale:<4}  {wall:6.2f} s  "
                      f"{cpu:6.2f} s  {peak / 1024:6.1f} MiB  {os.path.getsize(out):8}  {level}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
