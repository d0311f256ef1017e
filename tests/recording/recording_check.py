#!/usr/bin/env python3
"""A headless run recorded with --record and read back by an independent decoder (Pillow): the
file's form, the number of frames and each one's delay against the program's timing, and each
frame as shown against the headless shot of the same moment, pixel for pixel. A text shot is the
720 x 400 text picture; the window shows it at scale 1, and so does the GIF, by this rule: each
9-dot cell loses its 9th dot, and each of the 480 rows shows the one or two of the 400 rows that
it covers, mixed by the share of each (channel by channel, in 256ths, rounded down).
  recording_check.py BINARY RUN_DIR"""
import contextlib
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gif_frames  # noqa: E402
from PIL import Image  # noqa: E402

VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

# A pass of the animation, run by run: the delay of each step and the number of steps.
RUNS = [(150, 12), (150, 9), (150, 12), (150, 18), (150, 19), (150, 4), (150, 5), (150, 12),
        (150, 9), (50, 237), (100, 11), (100, 9), (150, 9), (150, 3), (100, 15), (150, 14),
        (100, 6)]
PASS_MS = sum(d * n for d, n in RUNS)
# When the sweep, the run of 237 short steps, starts: ms into a pass.
SWEEP_MS = sum(d * n for d, n in RUNS[:9])
HOLD_CS = 300  # the last screen's
SHORTEST_CS = 2

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def hidden_names(work):
    """The temporaries of files being written: the names in work that start with a dot."""
    return sorted(n for n in os.listdir(work) if n.startswith("."))


def phases(t_us):
    """The cursor and blink phases at a moment: 70 frames a second, the cursor 16 on and 16
    off, blinking characters 32 and 32."""
    f = t_us * 70 // 1_000_000
    return (f // 16) % 2 == 0, (f // 32) % 2 == 0


def turns(start_us, end_us):
    """The moments in (start, end) at which the cursor turns: every 16 frames of 70 Hz."""
    k = start_us * 70 // 1_000_000 // 16 + 1
    out = []
    while True:
        t = -(-16 * k * 1_000_000 // 70)
        if t >= end_us:
            return out
        out.append(t)
        k += 1


def step_starts(from_ms=0):
    """The moment, in ms, that each step of a pass starts, the pass starting at from_ms."""
    starts, t = [], from_ms
    for d, n in RUNS:
        for _ in range(n):
            starts.append(t)
            t += d
    return starts


def shot_keys(moments, prefix):
    """Keys that take the title page to the menu and start a pass there at once, then shoot
    PREFIX-MS.png at each moment (ms into the pass, in order)."""
    keys, clock = ["x", "enter"], 0
    for ms in moments:
        keys += [f"wait:{ms - clock}", f"shot:{prefix}-{ms}.png"]
        clock = ms
    return keys


def first_on_moment(from_ms):
    """A moment from from_ms on at which the cursor and blink are both on: 30 ms into such a
    time, clear of the frame's start, which the GIF has to the nearest centisecond."""
    ms = from_ms
    while phases(ms * 1000) != (True, True):
        ms += 1
    return ms + 30


def expected_delays(boundaries_us, end_us):
    """The delays of screens that begin at the boundaries, the last one shown until end_us and
    then held: each frame in centiseconds to the nearest of the clock, one under 2 cs folded
    into the next."""
    cs = lambda t: (t + 5000) // 10000  # noqa: E731
    out, written = [], 0
    for b in boundaries_us[1:]:
        d = cs(b) - written
        if d >= SHORTEST_CS:
            out.append(d)
            written += d
    return out + [max(0, cs(end_us) - written) + HOLD_CS]


def scale_text(rgb720):
    """The 720 x 400 text picture as the window shows it at scale 1 (640 x 480)."""
    src = [[rgb720[(y * 720 + x) * 3:(y * 720 + x) * 3 + 3] for x in range(720)] for y in range(400)]
    cols = [x * 720 // 640 for x in range(640)]
    out = bytearray()
    for oy in range(480):
        top, bottom = oy * 400 / 480, (oy + 1) * 400 / 480
        upper = math.floor(top)
        share = max(0.0, bottom - (upper + 1)) / (bottom - top)  # of the row below
        w = math.floor(share * 256 + 0.5)
        a = src[upper]
        b = src[min(upper + 1, 399)]
        for x in cols:
            if w == 0:
                out += a[x]
            else:
                out += bytes((a[x][c] * (256 - w) + b[x][c] * w) >> 8 for c in range(3))
    return bytes(out)


def text_as_shown(shot_path, dump_path, cursor_on, blink_on):
    """A text shot (cursor and blink shown) in the phases given: blinking cells painted over in
    their background, the cursor (on a blank cell, as on both pages) in its cell's foreground
    when shown, else in its background."""
    img = Image.open(shot_path).convert("RGB")
    assert img.size == (720, 400), img.size
    with open(dump_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    assert lines[0] == "text 80x25"
    text, attrs = lines[1:26], lines[26:51]
    crow, ccol = (int(v) - 1 for v in lines[51].split()[1:3])
    attr = lambda r, c: int(attrs[r][2 * c:2 * c + 2], 16)  # noqa: E731
    px = img.load()

    def paint(r, c, y0, y1, colour):
        bg = VGA[colour]
        for y in range(r * 16 + y0, r * 16 + y1):
            for x in range(c * 9, c * 9 + 9):
                px[x, y] = (bg >> 16, (bg >> 8) & 0xFF, bg & 0xFF)

    if not blink_on:
        for r in range(25):
            for c in range(80):
                if attr(r, c) & 0x80:
                    paint(r, c, 0, 16, (attr(r, c) >> 4) & 7)
    # The cursor is drawn over the cell in its foreground colour, blinking or not.
    assert text[crow][ccol] == " ", "the cursor on a blank cell"
    a = attr(crow, ccol)
    paint(crow, ccol, 13, 15, a & 15 if cursor_on else (a >> 4) & 7)
    return scale_text(img.tobytes())


def graphics_as_shown(shot_path):
    img = Image.open(shot_path).convert("RGB")
    assert img.size == (640, 480), img.size
    return img.tobytes()


def first_difference(a, b):
    for i in range(0, len(a), 3):
        if a[i:i + 3] != b[i:i + 3]:
            return f"({i // 3 % 640}, {i // 3 // 640}): {a[i:i + 3].hex()} against {b[i:i + 3].hex()}"
    return "none"


def run(binary, work, keys, *extra):
    return subprocess.run([binary, "--headless", "--keys", keys, *extra], cwd=work,
                          capture_output=True, text=True)


@contextlib.contextmanager
def work_dir(run_dir):
    """A directory of its own for the runs, holding the program's three files."""
    with tempfile.TemporaryDirectory() as work:
        for f in ("vga.drv", "191.bmp", "58.bmp"):
            shutil.copy(os.path.join(run_dir, f), work)
        yield work


def report():
    """The checks' verdict, as the exit status."""
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print("all checked")


def main():
    binary, run_dir = sys.argv[1], sys.argv[2]
    with work_dir(run_dir) as work:
        whole_size = check_whole_run(binary, work)
        check_played_once(binary, work)
        check_last_screen_time(binary, work)
        check_scaled(binary, work)
        check_pass_alone(binary, work)
        check_interrupted(binary, work, whole_size)
    report()


def check_whole_run(binary, work):
    """The run of a pass and the pages around it; the size of its GIF."""
    # The moments of the run, in ms of the program's clock: the title page until 1000, the
    # menu until 1500, a pass from 1500 (a key typed early in it ends the animation after it),
    # the menu after it, the legend page, the menu again.
    enter = 1500
    after_pass = enter + PASS_MS
    legend = after_pass + 1000
    back = legend + 1000
    legend_shot = first_on_moment(legend + 100)
    starts = step_starts(enter)
    sweep = enter + SWEEP_MS
    moments = [  # name, ms, kind, phases for text
        ("title", 100, "text", (True, True)),
        ("title-cursor-off", 300, "text", (False, True)),
        ("title-blink-off", 500, "text", (True, False)),
        ("menu", 1250, "graphics", None),
        ("run1-first-dash", enter + 10, "graphics", None),
        ("sweep-first-step", sweep + 25, "graphics", None),
        ("sweep-later", sweep + 50 * 100 + 25, "graphics", None),
        ("run17-last-step", after_pass - 50, "graphics", None),
        ("menu-after-pass", after_pass + 500, "graphics", None),
        ("legend", legend_shot, "text", (True, True)),
    ]
    keys = ["dump:title.txt"]
    clock = 0
    typed = {1000: "x", enter: "enter", enter + 100: "space", legend: "down enter", back: "esc"}
    events = sorted([(ms, "shot:%s.png" % name) for name, ms, _, _ in moments] +
                    [(ms, k) for ms, k in typed.items()] + [(legend + 1, "dump:legend.txt")])
    for ms, token in events:
        if ms > clock:
            keys.append(f"wait:{ms - clock}")
            clock = ms
        keys.append(token)
    started = time.monotonic()
    r = run(binary, work, " ".join(keys), "--record", "run.gif")
    took = time.monotonic() - started
    check(r.returncode == 0 and r.stderr == "", f"the recorded run: status {r.returncode}, {r.stderr!r}")
    check(not hidden_names(work), f"no temporary left: {hidden_names(work)}")
    gif = gif_frames.Recording(os.path.join(work, "run.gif"))
    size = os.path.getsize(os.path.join(work, "run.gif"))
    print(f"recorded in {took:.3f} s: {len(gif.durations)} frames, {size} bytes")

    # The form: GIF89a, 640 x 480, the 16 VGA colours as the global table, loop for ever, every
    # frame drawn over the one before, nothing transparent.
    check(gif.raw[:6] == b"GIF89a", "GIF89a")
    check(gif.size == (640, 480), f"size {gif.size}")
    check(gif.global_colours() == VGA, f"global colour table {gif.global_colours()}")
    check(gif.loop == 0, f"loops for ever: {gif.loop}")
    check(set(gif.disposals) == {1}, f"disposals {set(gif.disposals)}")
    check(not any(gif.transparent), "no transparency")
    check(size < 150_000, f"size {size} under 150 KB")

    # The frames: the title page and each turn of its cursor, the menu, the pass's 404 steps
    # (the diagram, drawn and lit in the same moment, shows for no time), the menu, the legend
    # page and the turns on it, the menu held at the end.
    boundaries = [0] + turns(0, 1000_000) + [1000_000, enter * 1000] + \
        [s * 1000 for s in starts[1:]] + [after_pass * 1000, legend * 1000] + \
        turns(legend * 1000, back * 1000) + [back * 1000]
    want = expected_delays(boundaries, back * 1000)
    check(len(gif.durations) == len(want), f"{len(gif.durations)} frames, {len(want)} expected")
    check(gif.durations == want, "the delays: " + ", ".join(
        f"frame {n}: {a} cs, {b} expected" for n, (a, b) in enumerate(zip(gif.durations, want)) if a != b)[:500])
    first_step = gif.frame_at(enter + 1)
    pass_cs = sum(gif.durations[first_step:first_step + 404])
    check(pass_cs == 3485, f"a pass adds up to {pass_cs} cs")
    check(gif.starts()[first_step] == enter // 10, f"the pass starts at {gif.starts()[first_step]} cs")

    # Each moment as the GIF shows it, against the headless shot.
    for name, ms, kind, ph in moments:
        shot = os.path.join(work, name + ".png")
        if kind == "graphics":
            want_rgb = graphics_as_shown(shot)
        else:
            dump = os.path.join(work, ("legend" if name == "legend" else "title") + ".txt")
            check(phases(ms * 1000) == ph, f"{name}: phases at {ms} ms")
            want_rgb = text_as_shown(shot, dump, *ph)
        got = gif.picture(gif.frame_at(ms))
        check(got == want_rgb, f"{name} at {ms} ms: first difference {first_difference(got, want_rgb)}")

    return size

def check_played_once(binary, work):
    r = run(binary, work, "x wait:200", "--record", "once.gif", "--record-once")
    check(r.returncode == 0, f"--record-once: status {r.returncode}, {r.stderr!r}")
    gif = gif_frames.Recording(os.path.join(work, "once.gif"))
    check(gif.loop is None and b"NETSCAPE2.0" not in gif.raw, "--record-once: no loop extension")
    # The script ends with the key: the run ends there, the menu with no time of its own.
    check(gif.durations == [HOLD_CS], f"--record-once: the menu alone, held: {gif.durations}")


def check_last_screen_time(binary, work):
    """The last screen shows for as long as it stood, then the hold: the menu's second item
    stood 5 s before Esc ended the run."""
    r = run(binary, work, "wait:1000,enter,wait:5000,down,wait:5000,esc", "--record", "last.gif")
    check(r.returncode == 0, f"the last screen's run: status {r.returncode}, {r.stderr!r}")
    gif = gif_frames.Recording(os.path.join(work, "last.gif"))
    check(sum(gif.durations) == 1100 + HOLD_CS, f"the last screen's run: {sum(gif.durations)} cs")
    check(gif.durations[-1] == 500 + HOLD_CS, f"the last screen's own 5 s: {gif.durations[-1]} cs")


def check_scaled(binary, work):
    """--record-scale 3: the same frames and delays as at scale 1, each pixel a 3 x 3 block; the
    title page's mixed rows and the diagram's 1-pixel dashes alike."""
    keys = ("wait:330 shot:title-s.png dump:title-s.txt wait:170 x enter wait:2010 shot:flow-s.png "
            "wait:100 esc")
    plain = run(binary, work, keys, "--record", "plain.gif")
    scaled = run(binary, work, keys, "--record", "scaled.gif", "--record-scale", "3")
    check(plain.returncode == 0 and scaled.returncode == 0,
          f"scaled: status {plain.returncode}, {scaled.returncode}, {scaled.stderr!r}")
    one = gif_frames.Recording(os.path.join(work, "plain.gif"))
    three = gif_frames.Recording(os.path.join(work, "scaled.gif"))
    check(three.size == (1920, 1440), f"scaled: size {three.size}")
    check(three.durations == one.durations, "scaled: the same delays as at scale 1")
    # The title page in its phases at 330 ms, and the diagram 2010 ms into the pass.
    for ms, want in ((330, text_as_shown(os.path.join(work, "title-s.png"),
                                         os.path.join(work, "title-s.txt"), *phases(330_000))),
                     (2510, graphics_as_shown(os.path.join(work, "flow-s.png")))):
        blocks = Image.frombytes("RGB", (640, 480), want).resize((1920, 1440), Image.NEAREST)
        got = three.picture(three.frame_at(ms))
        check(got == blocks.tobytes(), f"scaled at {ms} ms: not the shot in 3 x 3 blocks")


def check_pass_alone(binary, work):
    """--record-pass: one pass alone, from its first moment (the recording's 0) to its end, no
    hold, looping; each moment the headless screen at that moment of a pass, and its first frame
    what follows the last one in a run that goes on into the next pass."""
    r = subprocess.run([binary, "--record-pass", "pass.gif"], cwd=work, capture_output=True,
                       text=True)
    check(r.returncode == 0 and r.stdout == "" and r.stderr == "",
          f"--record-pass: status {r.returncode}, {r.stdout!r}, {r.stderr!r}")
    check(not hidden_names(work), f"--record-pass: no temporary left: {hidden_names(work)}")
    gif = gif_frames.Recording(os.path.join(work, "pass.gif"))
    check(gif.loop == 0, f"--record-pass: loops for ever: {gif.loop}")
    check(sum(gif.durations) == PASS_MS // 10, f"--record-pass: {sum(gif.durations)} cs in all")
    steps = [d // 10 for d, n in RUNS for _ in range(n)]
    check(gif.durations == steps, "--record-pass: not the 404 steps of a pass: " +
          str([(n, a, b) for n, (a, b) in enumerate(zip(gif.durations, steps)) if a != b][:5]))
    # A run that starts a pass at its 0 and goes on into the next one, shot along the way.
    moments = [10, 1234, SWEEP_MS + 25, SWEEP_MS + 50 * 100 + 25, PASS_MS - 50]
    keys = shot_keys(moments + [PASS_MS + 10], "pass")
    r = run(binary, work, " ".join(keys + ["esc"]))
    check(r.returncode == 0, f"--record-pass: the headless run: status {r.returncode}, {r.stderr!r}")
    for ms in moments:
        want = graphics_as_shown(os.path.join(work, f"pass-{ms}.png"))
        got = gif.picture(gif.frame_at(ms))
        check(got == want, f"--record-pass at {ms} ms: first difference {first_difference(got, want)}")
    after = graphics_as_shown(os.path.join(work, f"pass-{PASS_MS + 10}.png"))
    check(gif.picture(0) == after, "--record-pass: the first frame is not what follows the last")


def check_interrupted(binary, work, whole_size):
    # Passes for ever, in virtual time: SIGTERM comes in the middle of one, once the file being
    # written holds more than two GIFs of the whole run. That GIF holds a pass and more, so that
    # no pass takes more than it, nor does the first frame, which is all of the screen: the cut
    # run is past its first pass by then.
    p = subprocess.Popen([binary, "--headless", "--keys", "x enter wait:100000000 esc", "--record",
                          "cut.gif"], cwd=work, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 120  # only a run that hangs meets it
    while p.poll() is None and time.monotonic() < deadline:
        # The file being written is hidden beside its name, as .cut.gif.XXXXXX.
        parts = [n for n in os.listdir(work) if n.startswith(".cut.gif.")]
        try:
            if parts and os.path.getsize(os.path.join(work, parts[0])) > 2 * whole_size:
                break
        except FileNotFoundError:
            pass
        time.sleep(0.01)
    p.send_signal(signal.SIGTERM)
    err = p.communicate(timeout=10)[1]
    check(p.returncode == -signal.SIGTERM, f"ended by SIGTERM: {p.returncode}, {err!r}")
    check(not hidden_names(work), f"interrupted: no temporary left: {hidden_names(work)}")
    gif = gif_frames.Recording(os.path.join(work, "cut.gif"))
    check(len(gif.durations) > 404, f"interrupted after {len(gif.durations)} frames, past a pass")
    check(gif.durations[-1] == HOLD_CS, "interrupted: the last screen held")
    steps = gif.durations[1:-1]
    check(set(steps) <= {5, 10, 15}, f"interrupted: the steps' delays {set(steps)}")
    # The frames are whole: each decodes and the last shows a step of the pass.
    last = gif.picture(len(gif.durations) - 1)
    check(len(last) == 640 * 480 * 3, "interrupted: the last frame decodes")


if __name__ == "__main__":
    main()
