#!/usr/bin/env python3
"""A pause in a recorded run, as the GIF's viewer sees it (Pillow): ten seconds of pause five
seconds into the diagram's pass hold the screen of that moment ten seconds longer, and every
frame, before and after, is the frame of the same run without the pause, for as long.
  pause_check.py BINARY RUN_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gif_frames  # noqa: E402
import recording_check as rc  # noqa: E402

check = rc.check
PAUSE_MS = 10_000


def main():
    binary, run_dir = sys.argv[1], sys.argv[2]
    with rc.work_dir(run_dir) as work:
        # The pass starts at 0; Space typed 5 s in reaches the menu after it. In the paused
        # run, x ends the pause and goes no further, and Space comes as in the other.
        runs = {"plain.gif": "x enter wait:5000 space wait:35000 esc",
                "paused.gif": f"x enter wait:5000 pause wait:{PAUSE_MS} x space wait:35000 esc"}
        gifs = {}
        for name, keys in runs.items():
            r = rc.run(binary, work, keys, "--record", name)
            check(r.returncode == 0 and r.stderr == "", f"{name}: status {r.returncode}, {r.stderr!r}")
            gifs[name] = gif_frames.Recording(os.path.join(work, name))
        plain, paused = gifs["plain.gif"], gifs["paused.gif"]
        # The pass's 404 steps and the menu after it.
        check(len(plain.durations) == 405, f"{len(plain.durations)} frames without the pause")
        held = plain.frame_at(5000)
        want = list(plain.durations)
        want[held] += PAUSE_MS // 10
        check(paused.durations == want, "the delays with the pause: " + str(
            [(n, a, b) for n, (a, b) in enumerate(zip(paused.durations, want)) if a != b][:5]))
        check(paused.starts()[held] == 4950 // 10, f"the held step starts at {paused.starts()[held]} cs")
        differ = [n for n in range(len(plain.durations)) if paused.picture(n) != plain.picture(n)]
        check(not differ, f"frames that differ from the run without the pause: {differ[:10]}")
    rc.report()


if __name__ == "__main__":
    main()
