#!/usr/bin/env python3
"""Recordings made as MP4, read back by Debian's ffprobe and ffmpeg: the form (H.264, yuv420p,
the size, the level said), each frame's moment and the whole duration against the program's
timing, a decoded frame against the headless shot of the same moment (PSNR), and the file whole
or not at all.
  mp4_check.py BINARY RUN_DIR"""
import json
import math
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recording_check as rc  # noqa: E402
from PIL import Image  # noqa: E402

check = rc.check


def probe(path):
    """The video stream and the frames' moments in ms, as ffprobe reads them."""
    out = subprocess.run(["ffprobe", "-v", "error", "-print_format", "json", "-show_streams",
                          "-show_format", "-show_frames", path], capture_output=True, text=True)
    info = json.loads(out.stdout or "{}")
    stream = (info.get("streams") or [{}])[0]
    frames = [round(float(f["pts_time"]) * 1000) for f in info.get("frames", [])]
    duration = round(float(info.get("format", {}).get("duration", "nan")) * 1000) \
        if info.get("format") else None
    return stream, frames, duration


def decoded(path, n, size):
    """Frame n of the MP4 as RGB bytes, decoded by ffmpeg."""
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", f"select=eq(n\\,{n})",
                          "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         capture_output=True)
    check(len(out.stdout) == size[0] * size[1] * 3, f"frame {n} decoded: {out.stderr[:200]!r}")
    return out.stdout


def psnr(a, b):
    mse = sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)
    return math.inf if mse == 0 else 10 * math.log10(255 ** 2 / mse)


def check_pass(binary, work):
    """--record-pass at scale 2 as MP4: 1280 x 960, a frame at each step's moment, 34,850 ms in
    all, and a decoded step within 35 dB of the headless shot."""
    r = subprocess.run([binary, "--record-pass", "pass.MP4", "--record-scale", "2"], cwd=work,
                       capture_output=True, text=True)
    check(r.returncode == 0 and r.stderr == "", f"mp4 pass: status {r.returncode}, {r.stderr!r}")
    stream, frames, duration = probe(os.path.join(work, "pass.MP4"))
    check((stream.get("codec_name"), stream.get("pix_fmt"), stream.get("width"),
           stream.get("height")) == ("h264", "yuv420p", 1280, 960), f"mp4 pass: stream {stream}")
    # The level said fits 1280 x 960 at the program's pace, as phones check it: 4.1 at most.
    check(stream.get("level", 99) <= 41, f"mp4 pass: level {stream.get('level')}")
    starts = rc.step_starts()
    check(frames == starts, "mp4 pass: the frames' moments: " +
          str([(n, a, b) for n, (a, b) in enumerate(zip(frames, starts)) if a != b][:5]) +
          f" ({len(frames)} frames)")
    check(duration == rc.PASS_MS, f"mp4 pass: {duration} ms in all")
    moments = [10, rc.SWEEP_MS + 50 * 100 + 25]
    rc.run(binary, work, " ".join(rc.shot_keys(moments, "mp4") + ["esc"]))
    for ms in moments:
        n = max(k for k, s in enumerate(starts) if s <= ms)
        shot = Image.open(os.path.join(work, f"mp4-{ms}.png")).convert("RGB")
        want = shot.resize((1280, 960), Image.NEAREST).tobytes()
        got = decoded(os.path.join(work, "pass.MP4"), n, (1280, 960))
        db = psnr(got, want)
        print(f"mp4 pass at {ms} ms: {db:.1f} dB")
        check(db >= 35, f"mp4 pass at {ms} ms: {db:.1f} dB against the shot")


def check_run(binary, work):
    """A headless run as MP4: the title page's turns, the menu and its second item, each at its
    moment to the millisecond, the last screen its own 5 s and then the 3 s hold."""
    r = rc.run(binary, work, "wait:1000,enter,wait:5000,down,wait:5000,esc", "--record", "run.mp4")
    check(r.returncode == 0 and r.stderr == "", f"mp4 run: status {r.returncode}, {r.stderr!r}")
    stream, frames, duration = probe(os.path.join(work, "run.mp4"))
    check((stream.get("width"), stream.get("height")) == (640, 480), f"mp4 run: size {stream}")
    check(stream.get("level", 99) <= 30, f"mp4 run: level {stream.get('level')}")
    want = [0] + [(t + 500) // 1000 for t in rc.turns(0, 1_000_000)] + [1000, 6000]
    check(frames == want, f"mp4 run: frames at {frames}, {want} expected")
    check(duration == 14_000, f"mp4 run: {duration} ms in all")


def check_whole_or_nothing(binary, work):
    """A write that fails ends the run with status 3 and no file; SIGTERM finishes the file."""
    r = subprocess.run(["/bin/sh", "-c", "trap '' XFSZ; ulimit -f 8 && exec \"$0\" \"$@\"", binary,
                        "--record-pass", "full.mp4"], cwd=work, capture_output=True, text=True)
    check(r.returncode == 3 and "full.mp4: File too large" in r.stderr,
          f"mp4 too large: status {r.returncode}, {r.stderr!r}")
    check(not os.path.exists(os.path.join(work, "full.mp4")) and not rc.hidden_names(work),
          "mp4 too large: a file left")
    p = subprocess.Popen([binary, "--headless", "--keys", "x enter wait:100000000 esc", "--record",
                          "cut.mp4"], cwd=work, stderr=subprocess.PIPE, text=True)
    # Any moment of the run will do, once the recording is there to be finished: its temporary
    # is made just before the run starts.
    deadline = time.monotonic() + 60  # only a run that hangs meets it
    while not any(n.startswith(".cut.mp4.") for n in os.listdir(work)) and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.2)
    p.send_signal(signal.SIGTERM)
    err = p.communicate(timeout=60)[1]
    check(p.returncode == -signal.SIGTERM and err == "", f"mp4 SIGTERM: {p.returncode}, {err!r}")
    check(not rc.hidden_names(work), f"mp4 SIGTERM: temporaries {rc.hidden_names(work)}")
    stream, frames, _ = probe(os.path.join(work, "cut.mp4"))
    check(stream.get("codec_name") == "h264" and len(frames) > 1, f"mp4 SIGTERM: {len(frames)} frames")


def main():
    binary, run_dir = sys.argv[1], sys.argv[2]
    with rc.work_dir(run_dir) as work:
        check_pass(binary, work)
        check_run(binary, work)
        check_whole_or_nothing(binary, work)
    rc.report()


if __name__ == "__main__":
    main()
