#!/usr/bin/env python3
"""A headless run with --quick recorded with --record and read back by an independent decoder
(Pillow): the key typed during the pass cuts it short in the recording too. The frame shown
until the step in hand ends is the pass's, the one from then on the menu that read the key; the
rest of the pass, which took none of the program's time, shows in no frame. Without --quick the
same keys leave the pass running there.
  quick_check.py BINARY RUN_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gif_frames  # noqa: E402
import recording_check as rc  # noqa: E402

# The title page until 1000 ms, the menu until 1500, a pass from 1500; Down is typed at 2500,
# during the step from 2400 to 2550, and the menu reads it at 2550; Esc ends the run at 4550.
KEYS = "wait:1000 x wait:500 enter wait:1000 down wait:2000 esc"

check = rc.check


def run(binary, work, keys, *extra):
    """A headless run that must end with status 0."""
    r = rc.run(binary, work, keys, *extra)
    if r.returncode != 0:
        sys.exit(f"FAIL: {keys} {' '.join(extra)}: status {r.returncode}: {r.stderr}")


def shot(binary, work, keys, name):
    """The screen of a moment, as the headless display saves it without --quick."""
    run(binary, work, f"{keys} shot:{name}")
    return rc.graphics_as_shown(os.path.join(work, name))


def main():
    binary, run_dir = sys.argv[1], sys.argv[2]
    with rc.work_dir(run_dir) as work:
        step = shot(binary, work, "wait:1000 x wait:500 enter wait:1040", "step.png")
        later = shot(binary, work, "wait:1000 x wait:500 enter wait:1060", "later.png")
        menu = shot(binary, work, "x down", "menu.png")
        run(binary, work, KEYS, "--quick", "--record", "quick.gif")
        run(binary, work, KEYS, "--record", "plain.gif")
        quick = gif_frames.Recording(os.path.join(work, "quick.gif"))
        plain = gif_frames.Recording(os.path.join(work, "plain.gif"))
        for ms, want, what in [(2540, step, "the pass's step"), (2560, menu, "the menu"),
                               (4540, menu, "the menu")]:
            check(quick.picture(quick.frame_at(ms)) == want, f"--quick at {ms} ms: not {what}")
        check(plain.picture(plain.frame_at(2560)) == later,
              "without --quick at 2560 ms: not the pass's step")
    rc.report()


if __name__ == "__main__":
    main()
