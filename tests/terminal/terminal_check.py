#!/usr/bin/env python3
"""The program in a terminal that no one here wrote: pyte reads what it writes into a pty of a
chosen size, TERM and COLORTERM, and answers its device attributes query as a terminal does.
The text pages, cell for cell and colour for colour, against the headless dumps of the same
moments; the blink and the cursor turning; the keys as terminals send them; the terminal's modes
as they were after every way out; a resize to too small a terminal and back; kitty's images
deleted whenever the picture goes; and the title page inside tmux, where tmux is there.

Every check waits for a state of the screen or of the process, with a generous limit, never for
a time: the machine is shared with other builds.

usage: terminal_check.py NPP_MNEMO KEY_ECHO RUN_DIR"""
import fcntl
import html
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

try:
    import pyte
except ImportError:
    print("skipped: pyte (python3-pyte) is not installed")
    sys.exit(77)

BINARY, KEY_ECHO, RUN_DIR = sys.argv[1:4]
PATIENCE = 30.0  # seconds, for a screen or an end to come under load

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
# pyte's names of the eight ANSI colours, in VGA's order (VGA's 1 is blue, ANSI's 4).
VGA_AS_ANSI = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]


SGR_BRIGHT = {90 + i: name for i, name in enumerate(
    ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"])}


def absent_display():
    """A display number that no X server is behind."""
    n = 950
    while os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


class Screen(pyte.Screen):
    """pyte, with the bright colours of aixterm (90-97) as xterm has them: a colour of their
    own, not bold (pyte makes them bold, and keeps the bold for the colours after them)."""

    def select_graphic_rendition(self, *attrs):
        rest = [a for a in attrs if a not in SGR_BRIGHT]
        if rest or not attrs:
            super().select_graphic_rendition(*rest)
        for a in attrs:
            if a in SGR_BRIGHT:
                self.cursor.attrs = self.cursor.attrs._replace(fg="bright" + SGR_BRIGHT[a])


# A shell's job control, in brief: the session's leader on the pty runs the program as a job, in a
# process group of its own in the terminal's foreground, and waits for its end. A process group
# whose parent is outside its session is orphaned, and the kernel discards a Ctrl+Z's stop sent
# to one; a job of a shell stops. The program's pid is the first line on standard error.
JOB_SHELL = """
import os, sys
r, w = os.pipe()
pid = os.fork()
if pid == 0:
    os.close(w)
    os.setpgid(0, 0)
    os.read(r, 1)  # in the foreground first: from the background the terminal stops it
    os.execv(sys.argv[1], sys.argv[1:])
os.setpgid(pid, pid)
os.tcsetpgrp(0, pid)
os.write(2, b"%d\\n" % pid)
os.close(w)
_, status = os.waitpid(pid, 0)
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
"""


def add_run_files(directory):
    """Copies the files a run reads, the driver and the two pictures, into the directory."""
    for name in ("vga.drv", "191.bmp", "58.bmp"):
        shutil.copy(os.path.join(RUN_DIR, name), directory)


class Terminal:
    """The program started on a pty of its own, read by pyte on a thread; with job, as a job of
    a shell on it (job_pid: the program's own)."""

    def __init__(self, args, columns=100, rows=30, env=None, answer=b"\x1b[?62;22c",
                 binary=BINARY, display=None, cell=(0, 0), job=False, typed_first=b"",
                 stderr_shown=False):
        self.cell = cell  # a cell's size in pixels, as the pty tells it; 0 when it does not
        self.dir = tempfile.mkdtemp(prefix="npp-terminal-")
        add_run_files(self.dir)
        self.master, self.slave = os.openpty()
        self.resize(columns, rows, resize_screen=False)
        if typed_first:
            # Typed before the run reads the terminal: raw already, or the line discipline
            # would take a Ctrl+Z for itself.
            modes = termios.tcgetattr(self.slave)
            modes[3] &= ~(termios.ICANON | termios.ISIG | termios.ECHO)
            termios.tcsetattr(self.slave, termios.TCSANOW, modes)
            os.write(self.master, typed_first)
        self.before = termios.tcgetattr(self.slave)
        self.screen = Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.lock = threading.Lock()
        self.written = b""
        self.answer = answer
        self.answered = threading.Event()
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "TERM")}
        environment.update({"TERM": "xterm"})
        if display:
            environment["DISPLAY"] = display
        environment.update(env or {})
        self.err_path = os.path.join(self.dir, "stderr")
        err = open(self.err_path, "wb")

        # The pty is the run's controlling terminal, in a session of its own, as a terminal's
        # shell makes it: util-linux's setsid, which then execs the program in its place (a
        # preexec_fn would run Python in the child of a process whose reader threads run, which
        # can hang it before the program starts).
        leader = [sys.executable, "-c", JOB_SHELL] if job else []
        self.process = subprocess.Popen(["setsid", "--ctty"] + leader + [binary] + args, cwd=self.dir,
                                        env=environment, stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave if stderr_shown else err)
        err.close()
        self.job_pid = self.process.pid
        if job:
            end = time.monotonic() + PATIENCE
            while time.monotonic() < end and "\n" not in self.stderr():
                time.sleep(0.01)
            self.job_pid = int(self.stderr().split("\n")[0])
        self.closing = threading.Event()
        self.reading = threading.Event()  # cleared: the link takes nothing, as a stopped flow
        self.reading.set()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        # Once the process has ended, what it wrote last may still be on its way through the
        # pty: read on until the pty has been quiet for a while after the end.
        quiet_after_end = 0
        while not self.closing.is_set():
            if not self.reading.wait(0.1):
                continue
            try:
                r, _, _ = select.select([self.master], [], [], 0.1)
                if not r:
                    if self.process.poll() is not None:
                        quiet_after_end += 1
                        if quiet_after_end >= 3:
                            return
                    continue
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                asked = self.written.count(b"\x1b[c")
                self.written += data
                self.stream.feed(data)
                asked = self.written.count(b"\x1b[c") > asked
            if self.answer and asked:
                threading.Thread(target=self._answer, daemon=True).start()

    def _answer(self):
        # An answer given as pieces comes as a slow link cuts it: 300 ms apart.
        pieces = self.answer if isinstance(self.answer, tuple) else (self.answer,)
        for i, piece in enumerate(pieces):
            if i:
                time.sleep(0.3)
            os.write(self.master, piece)
        self.answered.set()

    def resize(self, columns, rows, resize_screen=True):
        # As a terminal does it: its own screen first, then the pty's size, which signals the
        # program; what the program sends for the new size finds the screen of that size.
        if resize_screen:
            with self.lock:
                self.screen.resize(rows, columns)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack(
            "HHHH", rows, columns, columns * self.cell[0], rows * self.cell[1]))

    def type(self, data):
        # A person types once the terminal has answered: a lone Esc typed just before the
        # answer would be read as the start of it.
        if self.answer:
            self.answered.wait(PATIENCE)
        os.write(self.master, data)

    def until(self, condition, what):
        """Waits for pyte's screen to meet the condition."""
        self._until(lambda: condition(self.screen), what,
                    lambda: "the screen shows:\n" + "\n".join(self.screen.display) +
                    f"\nthe first bytes: {self.written[:200]!r}\nthe last: {self.written[-200:]!r}")

    def until_written(self, condition, what, patience=PATIENCE):
        """Waits for the bytes written so far to meet the condition."""
        self._until(lambda: condition(self.written), what,
                    lambda: f"the last bytes: {self.written[-200:]!r}", patience)

    def _until(self, met, what, shown, patience=PATIENCE):
        end = time.monotonic() + patience
        while time.monotonic() < end:
            with self.lock:
                if met():
                    return
            if self.process.poll() is not None:
                break
            time.sleep(0.01)
        with self.lock:
            state = shown()
            written = len(self.written)
        raise AssertionError(f"never came: {what}; {state}\nstderr: {self.stderr()}\n"
                             f"{written} bytes written; the process: {self.running()}")

    def running(self):
        """What the process is running and in which state, as /proc tells, to say where it
        stands when a screen never comes."""
        try:
            with open(f"/proc/{self.process.pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
            with open(f"/proc/{self.process.pid}/wchan") as f:
                waits = f.read()
            return f"{command}, waiting in {waits}"
        except OSError:
            return "ended"

    def ended(self):
        try:
            status = self.process.wait(PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("the run did not end")
        self.reader.join(PATIENCE)
        return 128 - status if status < 0 else status

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # The reader stops before the pty is closed: its descriptors' numbers are the next
        # terminal's once they are free, and a reader still at them would take its bytes.
        self.closing.set()
        self.reader.join(PATIENCE)
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)


def headless_dump(keys):
    """The text page of a headless run at the end of keys: rows, attributes, cursor."""
    with tempfile.TemporaryDirectory() as d:
        add_run_files(d)
        subprocess.run([BINARY, "--headless", "--keys", keys + " dump:d.txt"], cwd=d, check=True)
        with open(os.path.join(d, "d.txt"), encoding="utf-8") as f:
            lines = f.read().splitlines()
    assert lines[0] == "text 80x25", lines[0]
    text = lines[1:26]
    attrs = [[int(row[i:i + 2], 16) for i in range(0, 160, 2)] for row in lines[26:51]]
    row, col = map(int, lines[51].split()[1:])
    return text, attrs, (row - 1, col - 1)


def hex_colour(c):
    return "%06x" % c


def expected_16(n, text):
    return ("bright" if n & 8 else "") + VGA_AS_ANSI[n & 7] if text else VGA_AS_ANSI[n & 7]


def near(shown, rgb, tolerance):
    """A colour pyte names as rrggbb, within tolerance of rgb in each channel."""
    if len(shown) != 6:
        return False
    v = int(shown, 16)
    return all(abs((v >> s & 255) - (rgb >> s & 255)) <= tolerance for s in (16, 8, 0))


class Page:
    """A headless dump placed in a terminal: what each cell must show. In 24 rows one blank
    row of the page, not the cursor's, is left out: any one will do, as long as every other
    row shows whole."""

    def __init__(self, dump, columns, rows, colours):
        self.text, self.attrs, self.cursor = dump
        self.top, self.left = max((rows - 25) // 2, 0), (columns - 80) // 2
        self.colours = colours
        self.folds = [None] if rows >= 25 else [
            r for r in range(25) if r != self.cursor[0] and not self.text[r].strip()]
        self.fold = self.folds[0]
        self.hidden = None  # a terminal row that something else shows for now, not looked at

    def at(self, r):
        """The terminal's row that shows the page's row r."""
        return self.top + r - (1 if self.fold is not None and r > self.fold else 0)

    def blinks(self):
        return any(a & 0x80 for row in self.attrs for a in row)

    def cell_differs(self, screen, r, c, blink_on):
        attr = self.attrs[r][c]
        ch = self.text[r][c] if blink_on or not attr & 0x80 else " "
        cell = screen.buffer[self.at(r)][self.left + c]
        fg, bg = attr & 15, (attr >> 4) & 7
        if cell.data != ch:
            return f"character {cell.data!r}, not {ch!r}"
        if self.colours == "truecolor":
            ok = cell.fg == hex_colour(PALETTE[fg]) and cell.bg == hex_colour(PALETTE[bg])
        elif self.colours == "256":
            ok = near(cell.fg, PALETTE[fg], 20) and near(cell.bg, PALETTE[bg], 20)
        else:
            ok = cell.fg == expected_16(fg, True) and cell.bg == expected_16(bg, False)
        return None if ok else f"colours {cell.fg} on {cell.bg} for attribute {attr:02X}"

    def difference(self, screen, blink_on):
        why = None
        for self.fold in self.folds:
            why = self.difference_with_fold(screen, blink_on)
            if why is None:
                return None
        return why

    def difference_with_fold(self, screen, blink_on):
        for r in range(25):
            if r == self.fold or self.at(r) == self.hidden:
                continue
            for c in range(80):
                why = self.cell_differs(screen, r, c, blink_on)
                if why:
                    return f"row {r + 1} column {c + 1}: {why}"
        return None

    def shown(self, screen, blink_on=True):
        return self.difference(screen, blink_on) is None

    def cursor_at(self, screen):
        return any((screen.cursor.y, screen.cursor.x) == (self.at(self.cursor[0]),
                                                          self.left + self.cursor[1])
                   for self.fold in self.folds)


ALT_SCREEN = 1049 << 5  # pyte keeps private modes shifted


def stopped(pid):
    """Whether the process is stopped, as /proc tells."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


def terminal_as_before(t, test):
    test.assertEqual(termios.tcgetattr(t.slave), t.before, "the terminal's modes are not as found")
    with t.lock:
        test.assertNotIn(ALT_SCREEN, t.screen.mode, "the alternate screen is left on")
        test.assertIn(pyte.modes.DECAWM, t.screen.mode, "autowrap is left off")
        test.assertFalse(t.screen.cursor.hidden, "the cursor is left hidden")
        test.assertEqual(t.screen.cursor.attrs.fg, "default", "the colours are left set")
        test.assertTrue(t.written.endswith(b"\x1b[?1049l"), t.written[-60:])


def pending(fd):
    """The bytes waiting to be read from fd."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def shell_then_fg(t, pid):
    """While the run is stopped, the shell writes on the terminal; continued (fg), the run
    draws its title page anew over the shell's lines."""
    os.write(t.slave, b"\x1b[H\x1b[2J[1]+  Stopped   npp-mnemo\r\n$ fg\r\n")
    t.until(lambda s: "Stopped" in s.display[0], "the shell's lines")
    os.kill(pid, signal.SIGCONT)
    t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s) and
            not any("Stopped" in line or "fg" in line for line in s.display),
            "the title page anew")


def left(dump):
    """A predicate: none of the page's lines of text is on the screen any more, which the
    graphics screen, drawn as pictures or symbols, never shows as text."""
    lines = [line.strip() for line in dump[0] if line.strip()]
    return lambda screen: not any(line in shown for line in lines for shown in screen.display)


def back_to_the_menu_and_out(t, test):
    """From the legend page: a key, the menu, Esc: the run's end, the terminal as found."""
    t.type(b"x")
    t.until(left(LEGEND), "the menu")
    t.type(b"\x1b")
    test.assertEqual(t.ended(), 0)
    terminal_as_before(t, test)


TITLE = headless_dump("")
LEGEND = headless_dump("x down enter")


class TextPages(unittest.TestCase):
    """The title and legend pages as the headless dumps have them, in each kind of colour."""

    def check_pages(self, colours, env, columns=100, rows=30):
        t = Terminal(["--terminal"], columns, rows, env=env, display=":987")
        try:
            title = Page(TITLE, columns, rows, colours)
            t.until(lambda s: title.shown(s, True), "the title page, blink on")
            self.assertTrue(title.blinks())
            t.until(lambda s: title.shown(s, False), "the title page, blink off")
            t.until(lambda s: title.cursor_at(s) and not s.cursor.hidden, "the cursor shown")
            t.until(lambda s: title.cursor_at(s) and s.cursor.hidden, "the cursor hidden")
            t.until(lambda s: title.shown(s, True), "the title page, blink on again")
            # The turns sent the blinking words and the cursor alone: the rest went out once.
            with t.lock:
                self.assertEqual(t.written.count("Кафедра".encode()), 1)
                self.assertGreaterEqual(t.written.count("КУРСОВА".encode()), 2)  # on again
            t.type(b"x")
            t.type(b"\x1b[B")
            t.type(b"\r")
            legend = Page(LEGEND, columns, rows, colours)
            t.until(lambda s: legend.shown(s), "the legend page")
            with t.lock:
                self.assertIn(ALT_SCREEN, t.screen.mode)
            if colours == "256":
                self.assertNotIn(b"38;2;", t.written)
            if colours == "16":
                self.assertNotIn(b"38;", t.written)
            back_to_the_menu_and_out(t, self)
        finally:
            t.close()

    def test_truecolor(self):
        self.check_pages("truecolor", {"COLORTERM": "truecolor", "TERM": "xterm-256color"})

    def test_24bit_in_a_terminal_just_large_enough(self):
        self.check_pages("truecolor", {"COLORTERM": "24bit"}, 80, 25)

    def test_256_colours(self):
        self.check_pages("256", {"TERM": "xterm-256color"})

    def test_16_colours(self):
        self.check_pages("16", {"TERM": "xterm"}, 81, 26)

    def test_80_x_24_a_blank_row_folded(self):
        """The size most terminals start at, one row short of the page: every word of both
        pages, their colours, the blink and the cursor, a blank row left out."""
        self.check_pages("truecolor", {"COLORTERM": "truecolor"}, 80, 24)

    def test_shown_in_the_terminal_by_itself_without_a_display(self):
        t = Terminal([], env={"TERM": "xterm"})
        try:
            title = Page(TITLE, 100, 30, "16")
            t.until(lambda s: title.shown(s, True), "the title page")
            t.process.send_signal(signal.SIGTERM)
            self.assertEqual(t.ended(), 143)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_by_itself_where_the_display_names_are_empty(self):
        t = Terminal([], env={"DISPLAY": "", "WAYLAND_DISPLAY": ""})
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
        finally:
            t.close()

    def test_the_window_where_a_display_is_named(self):
        """A display named, even one with no server behind it, is the window's, as before:
        its failure path, on the terminal."""
        display = absent_display()
        t = Terminal([], display=display, answer=None)
        try:
            t.until(lambda s: "Натиснiть будь-яку клавiшу для виходу" in "".join(s.display),
                    "the failed start-up's prompt")
            self.assertNotIn(b"\x1b[?1049h", t.written)
            t.type(b"x")
            self.assertEqual(t.ended(), 1)
            self.assertIn("cannot open display " + display, t.stderr())
        finally:
            t.close()

    def test_a_terminal_that_does_not_answer_the_query(self):
        t = Terminal(["--terminal"], answer=None)
        try:
            title = Page(TITLE, 100, 30, "16")
            t.until(lambda s: title.shown(s, True), "the title page")
        finally:
            t.close()


class NoTerminal(unittest.TestCase):
    """--terminal with no terminal to show in: the program's own failure path, as a PC
    without VGA had it, and one line that says why."""

    def test_standard_input_not_a_terminal(self):
        with tempfile.TemporaryDirectory() as d:
            shutil.copy(os.path.join(RUN_DIR, "vga.drv"), d)
            r = subprocess.run([BINARY, "--terminal"], cwd=d, input=b"x", capture_output=True)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode(), "Помилка графiчного режиму типу:Graphics hardware "
                         "not detected\nНатиснiть будь-яку клавiшу для виходу")
        self.assertEqual(r.stderr.decode(), "npp-mnemo: no terminal to show the screen in "
                         "(standard input is not one)\n")


    def test_a_terminal_opened_the_wrong_way(self):
        for name, flags, line in (
                ("input for writing", (os.O_WRONLY, os.O_RDWR), "standard input is open for writing only"),
                ("output for reading", (os.O_RDWR, os.O_RDONLY), "standard output is open for reading only")):
            with self.subTest(name), tempfile.TemporaryDirectory() as d:
                shutil.copy(os.path.join(RUN_DIR, "vga.drv"), d)
                master, slave = os.openpty()
                path = os.ttyname(slave)
                fds = [os.open(path, f | os.O_NOCTTY) for f in flags]
                try:
                    r = subprocess.run(["setsid", "--ctty", BINARY, "--terminal"], cwd=d,
                                       stdin=fds[0], stdout=fds[1], stderr=subprocess.PIPE,
                                       timeout=PATIENCE)
                finally:
                    for fd in fds + [slave, master]:
                        os.close(fd)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stderr.decode(), f"npp-mnemo: {line}\n")


class TerminfoNotAFile(unittest.TestCase):
    """Where the terminfo entry for TERM would be read from, a FIFO or a device, which would
    hold the start for ever: the run goes on without terminfo, its keys read by the rules
    every terminal follows, and one line says which file and why."""

    def test_a_fifo_or_a_device_where_the_entry_is(self):
        with tempfile.TemporaryDirectory() as home:
            cases = (
                ("TERMINFO", {"TERMINFO": os.path.join(home, "ti")}, "ti/x/xterm", "a FIFO"),
                ("~/.terminfo, by the letter's code", {}, ".terminfo/78/xterm", "a FIFO"),
                ("TERMINFO_DIRS", {"TERMINFO_DIRS": os.path.join(home, "dirs")},
                 "dirs/x/xterm", "a device"))
            for name, env, entry, what in cases:
                with self.subTest(name):
                    path = os.path.join(home, entry)
                    os.makedirs(os.path.dirname(path))
                    if what == "a FIFO":
                        os.mkfifo(path)
                    else:
                        os.symlink("/dev/tty", path)
                    t = Terminal(["--terminal"], env=dict(env, HOME=home, TERM="xterm"))
                    try:
                        t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
                        t.type(b"x")
                        t.type(b"\x1b[B")
                        t.type(b"\r")
                        t.until(lambda s: Page(LEGEND, 100, 30, "16").shown(s), "the legend page")
                        back_to_the_menu_and_out(t, self)
                        self.assertEqual(t.stderr(), f"npp-mnemo: {path}, the terminfo entry for "
                                         f"xterm, is {what} and not read: the keys are read "
                                         "without terminfo\n")
                    finally:
                        t.close()
                        os.unlink(path)


class Resize(unittest.TestCase):
    def test_too_small_then_large_again(self):
        t = Terminal(["--terminal"], 100, 30)
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.resize(70, 20)
            notice = "npp-mnemo needs a terminal of 80 x 24 at least; this one is 70 x 20"
            t.until(lambda s: s.display[0].rstrip() == notice and
                    all(not line.strip() for line in s.display[1:]), "the notice")
            # Narrower than the notice: wrapped at the blanks, nothing cut.
            t.resize(20, 10)
            wrapped = ["npp-mnemo needs a", "terminal of 80 x 24", "at least; this one", "is 20 x 10"]
            t.until(lambda s: [line.rstrip() for line in s.display[:5]] == wrapped + [""],
                    "the notice wrapped")
            t.resize(79, 24)
            t.until(lambda s: s.display[0].rstrip() == notice.replace("70 x 20", "79 x 24"),
                    "the notice for one column short")
            t.resize(90, 27)
            page = Page(TITLE, 90, 27, "16")
            t.until(lambda s: page.shown(s) and all(not line.strip() for line in s.display[:1]),
                    "the title page centred again")
            # Keys still reach it: the legend, in the new size.
            t.type(b"x\x1bOB\r")
            t.until(lambda s: Page(LEGEND, 90, 27, "16").shown(s), "the legend page")
        finally:
            t.close()


KITTY_IMAGE = b"\x1b_Ga=T,"
KITTY_DELETE = b"\x1b_Ga=d,d=A,q=2\x1b\\"


def image_whole(written):
    """The last of kitty's images written has come to its last chunk's end."""
    start = written.rfind(KITTY_IMAGE)
    last = written.find(b"m=0;", start)
    return start >= 0 and last > 0 and written.find(b"\x1b\\", last) > 0


class KittyImages(unittest.TestCase):
    """Kitty keeps its images in a layer of their own, which clearing the screen leaves: they
    are deleted whenever the picture leaves (the text pages, a resize) and at the end. pyte
    knows no images: what is checked is the bytes, in their order."""

    def at_menu(self):
        """The menu drawn, its image sent whole: the run waits for a key, sending nothing."""
        t = Terminal(["--terminal"], env={"TERM": "xterm-kitty", "KITTY_WINDOW_ID": "1"},
                     cell=(10, 20))
        t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
        t.type(b"x")
        t.until_written(image_whole, "the menu's image")
        return t

    def test_deleted_leaving_the_picture_on_a_resize_and_at_the_end(self):
        t = self.at_menu()
        try:
            t.type(b"\x1b[B\r")  # the legend, a text page
            legend = Page(LEGEND, 100, 30, "16")
            t.until(legend.shown, "the legend page")
            with t.lock:
                last_image = t.written.rfind(KITTY_IMAGE)
                self.assertGreater(t.written.find(KITTY_DELETE, last_image), last_image,
                                   "the menu's image left over the legend page")
            t.type(b"x")
            t.until_written(lambda w: w.rfind(KITTY_IMAGE) > w.rfind(KITTY_DELETE),
                            "the menu's image again")
            with t.lock:
                before = len(t.written)
            t.resize(120, 40)
            t.until_written(lambda w: w.find(KITTY_IMAGE, before) > 0, "the menu redrawn")
            with t.lock:
                redrawn = t.written.find(KITTY_IMAGE, before)
                self.assertTrue(0 < t.written.find(KITTY_DELETE, before) < redrawn,
                                "the image of the old size left under the new one")
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            terminal_as_before(t, self)
            with t.lock:
                self.assertTrue(t.written.endswith(
                    b"\x18" + KITTY_DELETE + b"\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"),
                    t.written[-80:])
        finally:
            t.close()

    def test_deleted_at_a_signal(self):
        t = self.at_menu()
        try:
            t.process.send_signal(signal.SIGTERM)
            self.assertEqual(t.ended(), 143)
            with t.lock:
                self.assertGreater(t.written.rfind(KITTY_DELETE), t.written.rfind(KITTY_IMAGE))
        finally:
            t.close()


class Keys(unittest.TestCase):
    """The codes getch gives for what terminals send, through a program that reports them."""

    CASES = [
        ("arrows, CSI", b"\x1b[A\x1b[B\x1b[D\x1b[C", "0 72 0 80 0 75 0 77"),
        ("arrows, SS3", b"\x1bOA\x1bOB\x1bOD\x1bOC", "0 72 0 80 0 75 0 77"),
        ("Enter as CR and as LF", b"\r\n", "13 13"),
        ("Home and End, three forms", b"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
         "0 71 0 79 0 71 0 79 0 71 0 79"),
        ("PgUp PgDn Ins Del", b"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "0 73 0 81 0 82 0 83"),
        ("F1-F4, SS3", b"\x1bOP\x1bOQ\x1bOR\x1bOS", "0 59 0 60 0 61 0 62"),
        ("F5-F10", b"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         "0 63 0 64 0 65 0 66 0 67 0 68"),
        ("Backspace, Tab, Shift+Tab", b"\x7f\t\x1b[Z", "8 9 0 15"),
        ("ASCII", b"aZ5 ", "97 90 53 32"),
        ("Cyrillic into code page 866", "Пяі".encode(), "143 239 105"),
        ("Ctrl with a letter (Ctrl+Z stops the run instead, as in a shell)", b"\x01\x02\x19", "1 2 25"),
    ]

    def codes(self, t, count):
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            got = t.stderr().split()
            if len(got) >= count:
                return " ".join(got)
            time.sleep(0.01)
        return " ".join(t.stderr().split())

    def test_sequences(self):
        t = Terminal(["--terminal"], binary=KEY_ECHO, env={"KEY_ECHO_BUSY_MS": "0"})
        try:
            expected_all = []
            for name, sent, expected in self.CASES:
                with self.subTest(name):
                    t.type(sent)
                    expected_all += expected.split()
                    self.assertEqual(self.codes(t, len(expected_all)), " ".join(expected_all))
        finally:
            t.close()

    def test_answers_cut_by_a_slow_link_are_no_keys(self):
        """The device attributes in pieces 300 ms apart, the last long after the start went
        on, and a colour query's OSC answer: no key of them; the key typed after them is."""
        for name, answer in (("cut after Esc", (b"\x1b", b"[?62;", b"22c")),
                             ("cut inside", (b"\x1b[?6", b"2;22", b"c")),
                             ("an OSC string too", (b"\x1b]11;rgb:00", b"00/0000/0000\x1b\\",
                                                    b"\x1b[?62;22c"))):
            with self.subTest(name):
                t = Terminal(["--terminal"], binary=KEY_ECHO, env={"KEY_ECHO_BUSY_MS": "0"},
                             answer=answer)
                try:
                    t.type(b"x")
                    self.assertEqual(self.codes(t, 1), "120")
                    t.type(b"\x1b")
                    self.assertEqual(self.codes(t, 2), "120 27")
                finally:
                    t.close()

    def test_the_title_page_kept_through_an_answer_cut(self):
        t = Terminal(["--terminal"], answer=(b"\x1b[?6", b"2;", b"22c"))
        try:
            title = Page(TITLE, 100, 30, "16")
            t.until(title.shown, "the title page")
            t.answered.wait(PATIENCE)
            with t.lock:
                self.assertTrue(title.shown(t.screen, True) or title.shown(t.screen, False),
                                "the title page passed over")
            t.type(b"x")  # the one key that passes the title page
            t.until(left(TITLE), "the menu")
            # Down, then Enter: the legend; the answer's pieces moved nothing in the menu.
            t.type(b"\x1b[B\r")
            t.until(lambda s: Page(LEGEND, 100, 30, "16").shown(s), "the legend page")
        finally:
            t.close()

    def test_ctrl_s_pauses_and_the_key_that_goes_on_is_no_key(self):
        """Ctrl+S, a, b, Ctrl+Q: the pause, the key that ends it, and the two the program
        reads (Ctrl+Q as any Ctrl letter, the PC's 17)."""
        t = Terminal(["--terminal"], binary=KEY_ECHO, env={"KEY_ECHO_BUSY_MS": "0"})
        try:
            t.type(b"\x13ab\x11")
            self.assertEqual(self.codes(t, 2), "98 17")
        finally:
            t.close()

    def test_esc_alone_and_esc_starting_a_sequence(self):
        t = Terminal(["--terminal"], binary=KEY_ECHO, env={"KEY_ECHO_BUSY_MS": "0"})
        try:
            t.type(b"\x1b")
            self.assertEqual(self.codes(t, 1), "27")
            t.type(b"\x1b[B")
            self.assertEqual(self.codes(t, 3), "27 0 80")
        finally:
            t.close()

    def test_esc_in_the_menu_ends_the_run_and_down_does_not(self):
        t = Terminal(["--terminal"])
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.type(b"x\x1b[B\x1b[A\x1bOA\x1bOA\n")  # down, up, up, up: the legend
            t.until(lambda s: Page(LEGEND, 100, 30, "16").shown(s), "the legend page")
            back_to_the_menu_and_out(t, self)
        finally:
            t.close()



NOTICE = "paused: any key goes on"
PAUSED_TITLE = "npp-mnemo: paused: any key goes on"


def cells(screen, row):
    """A row of pyte's screen as it looks: each cell's character, colours and reverse video."""
    line = screen.buffer[row]
    return [(line[c].data, line[c].fg, line[c].bg, line[c].reverse) for c in range(screen.columns)]


def notice_at(row, column):
    """A predicate: the pause's notice on the row from the column, in reverse video."""
    def shown(screen):
        line = cells(screen, row)[column:column + len(NOTICE)]
        return "".join(c[0] for c in line) == NOTICE and all(c[3] for c in line)
    return shown


class Pause(unittest.TestCase):
    """Ctrl+S, which a raw terminal passes on (IXON off), is Pause: the program stands still,
    the notice shows where the terminal has room for it (a row of its own below the page, else
    over the page's last row) and the title says so where the terminal takes one; the next key
    ends the pause, reaches nothing, and everything is as before."""

    CASES = [
        # name, columns, rows, TERM, the notice's row, over the page, the title while paused
        # and after
        ("a row to spare, xterm's title", 100, 30, "xterm", 27, False, PAUSED_TITLE, "npp-mnemo"),
        ("no row to spare, no title", 80, 25, "linux", 24, True, "", ""),
        ("a row folded, terminfo's status line", 80, 24, "tmux", 23, True, PAUSED_TITLE, ""),
    ]

    def test_the_notice_the_title_and_the_key_that_goes_on(self):
        for name, columns, rows, term, row, over, paused_title, title_after in self.CASES:
            with self.subTest(name):
                t = Terminal(["--terminal"], columns, rows, env={"TERM": term})
                try:
                    title = Page(TITLE, columns, rows, "16")
                    t.until(title.shown, "the title page")
                    self.assertTrue(t.before[0] & termios.IXON, "the pty starts with IXON")
                    self.assertFalse(termios.tcgetattr(t.slave)[0] & termios.IXON,
                                     "Ctrl+S would stop the terminal's output, not reach the run")
                    t.type(b"\x13")
                    column = (columns - len(NOTICE)) // 2
                    t.until(notice_at(row, column), "the notice")
                    title.hidden = row  # the rest of the page as it was
                    t.until(lambda s: title.shown(s) and s.title == paused_title,
                            "the page and the title while paused")
                    # Down ends the pause; had it reached the title page, its second code
                    # would move the menu's choice down.
                    t.type(b"\x1b[B")
                    title.hidden = None
                    t.until(lambda s: title.shown(s) and not notice_at(row, column)(s) and
                            (over or not s.display[row].strip()) and s.title == title_after,
                            "the page as it was, the notice gone")
                    with t.lock:
                        self.assertEqual(b"\x1b]" in t.written, bool(paused_title))
                        self.assertEqual(t.written.count(b"\x1b[22;2t"), term == "xterm")
                        self.assertEqual(t.written.count(b"\x1b[23;2t"), term == "xterm")
                    t.type(b"x")
                    t.until(left(TITLE), "the menu")
                    t.type(b"\x1b[B\r")  # the second item: the legend, not the run's end
                    t.until(lambda s: Page(LEGEND, columns, rows, "16").shown(s), "the legend")
                    back_to_the_menu_and_out(t, self)
                finally:
                    t.close()

    def test_over_the_pictures_last_row_which_comes_back_as_it_was(self):
        """The menu's picture in symbols takes every row of the terminal: the notice goes over
        its last row, and that row is drawn again when the pause ends."""
        t = Terminal(["--terminal"], 100, 30, env={"COLORTERM": "truecolor"})
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "truecolor").shown(s), "the title page")
            t.type(b"x")
            # The menu is one present, a painter's draw, which ends in DECRC.
            t.until(lambda s: left(TITLE)(s) and t.written.endswith(b"\x1b8"), "the menu")
            with t.lock:
                menu = [cells(t.screen, r) for r in range(30)]
            self.assertGreater(len(set(menu[29])), 1, "the last row shows the picture")
            t.type(b"\x13")
            t.until(notice_at(29, 38), "the notice over the last row")
            with t.lock:
                self.assertEqual([cells(t.screen, r) for r in range(29)], menu[:29])
            t.type(b"a")
            t.until(lambda s: cells(s, 29) == menu[29], "the last row as it was")
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_ctrl_c_while_paused_ends_the_run_the_title_put_back(self):
        t = Terminal(["--terminal"])
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.type(b"\x13")
            t.until(lambda s: s.title == PAUSED_TITLE, "the title while paused")
            t.type(b"\x03")
            self.assertEqual(t.ended(), 130)
            terminal_as_before(t, self)
            with t.lock:
                self.assertEqual(t.screen.title, "npp-mnemo")
                self.assertIn(b"\x1b[23;2t", t.written[t.written.rfind(b"\x18"):])
        finally:
            t.close()


TMUX = shutil.which("tmux")


@unittest.skipUnless(TMUX, "tmux is not installed")
class InsideTmux(unittest.TestCase):
    """The program in a pane of tmux, another terminal no one here wrote, which draws no
    pictures: the title page's cells as tmux holds them (capture-pane, read back through pyte),
    then a key, Esc from the menu, the status, and tmux's pane back from its alternate screen."""

    def tmux(self, *args):
        return subprocess.run([TMUX, "-S", self.socket] + list(args), check=True,
                              capture_output=True).stdout.decode()

    def pane(self):
        screen = Screen(100, 30)
        # Its rows, their trailing blanks kept (-N), each end in a newline, the last too, which
        # would scroll pyte's screen.
        rows = self.tmux("capture-pane", "-e", "-p", "-N").encode().rstrip(b"\n")
        pyte.ByteStream(screen).feed(rows.replace(b"\n", b"\r\n"))
        return screen

    def until(self, condition, what):
        end = time.monotonic() + PATIENCE
        while time.monotonic() < end:
            screen = self.pane()
            if condition(screen):
                return
            time.sleep(0.02)
        self.fail(f"never came: {what}; the pane shows:\n" + "\n".join(screen.display))

    def test_the_title_page_cell_for_cell_and_the_run_to_its_end(self):
        d = tempfile.mkdtemp(prefix="npp-tmux-")
        self.socket = os.path.join(d, "socket")
        config = os.path.join(d, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g default-terminal screen-256color\n")
        add_run_files(d)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "COLORTERM", "TMUX")}
        command = f"cd {d} && {BINARY} --terminal; echo $? > status; exec cat"
        subprocess.run([TMUX, "-S", self.socket, "-f", config, "new-session", "-d", "-x", "100",
                        "-y", "30", command], check=True, env=environment)
        try:
            title = Page(TITLE, 100, 30, "256")
            self.until(lambda s: title.shown(s, True), "the title page")
            self.tmux("send-keys", "x")
            self.until(left(TITLE), "the menu")
            self.tmux("send-keys", "Escape")
            end = time.monotonic() + PATIENCE
            while not os.path.exists(os.path.join(d, "status")) and time.monotonic() < end:
                time.sleep(0.02)
            with open(os.path.join(d, "status")) as f:
                self.assertEqual(f.read(), "0\n")
            self.assertEqual(self.tmux("display", "-p", "#{alternate_on}").strip(), "0")
            self.until(lambda s: all(not line.strip() for line in s.display), "the pane empty")
        finally:
            subprocess.run([TMUX, "-S", self.socket, "kill-server"], capture_output=True)
            shutil.rmtree(d, ignore_errors=True)


class Recording(unittest.TestCase):
    def test_a_run_in_the_terminal_recorded(self):
        t = Terminal(["--terminal", "--record", "run.gif", "--quick"])
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.type(b"x")
            t.until(left(TITLE), "the menu")
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            terminal_as_before(t, self)
            with open(os.path.join(t.dir, "run.gif"), "rb") as f:
                gif = f.read()
            self.assertTrue(gif.startswith(b"GIF89a") and gif.endswith(b"\x3b"), gif[:16])
            self.assertEqual(sorted(n for n in os.listdir(t.dir) if n.startswith(".")), [])
        finally:
            t.close()


class Endings(unittest.TestCase):
    """However the run ends, the terminal is left as it was found."""

    def at_title(self):
        t = Terminal(["--terminal"])
        t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
        return t

    def test_ctrl_c(self):
        for place in ("title", "menu"):
            with self.subTest(place):
                t = self.at_title()
                try:
                    if place == "menu":
                        t.type(b"x")
                        t.until(left(TITLE), "the menu")
                    t.type(b"\x03")
                    self.assertEqual(t.ended(), 130)
                    terminal_as_before(t, self)
                finally:
                    t.close()

    def test_signals(self):
        for sig, status in ((signal.SIGHUP, 129), (signal.SIGTERM, 143), (signal.SIGINT, 130),
                            (signal.SIGQUIT, 131)):
            with self.subTest(sig.name):
                t = self.at_title()
                try:
                    t.process.send_signal(sig)
                    self.assertEqual(t.ended(), status)
                    terminal_as_before(t, self)
                finally:
                    t.close()

    def test_in_the_animation(self):
        t = self.at_title()
        try:
            t.type(b"x\r")
            t.until(left(TITLE), "the graphics screen")
            with t.lock:
                self.assertTrue(t.screen.cursor.hidden, "the cursor shows over the graphics")
            t.process.send_signal(signal.SIGTERM)
            self.assertEqual(t.ended(), 143)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_stopped_and_continued(self):
        """Stopped (kill -STOP), the shell takes the terminal back in its own modes and writes
        on it; continued (fg), the run takes its modes again and draws its page anew."""
        t = self.at_title()
        try:
            t.process.send_signal(signal.SIGSTOP)
            _, status = os.waitpid(t.process.pid, os.WUNTRACED)
            self.assertTrue(os.WIFSTOPPED(status))
            termios.tcsetattr(t.slave, termios.TCSANOW, t.before)
            shell_then_fg(t, t.process.pid)
            self.assertFalse(termios.tcgetattr(t.slave)[3] & termios.ICANON, "left canonical")
            t.type(b"\x03")
            self.assertEqual(t.ended(), 130)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_ctrl_z_stops_the_run_for_the_shell(self):
        """Ctrl+Z, as a terminal's programs take it: the terminal as found for the shell, the run
        stopped; continued (fg), its modes and its page again, and Ctrl+Z was no key of its."""
        t = Terminal(["--terminal"], job=True)
        try:
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.type(b"\x1a")
            t.until(lambda s: ALT_SCREEN not in s.mode, "the main screen")
            t._until(lambda: stopped(t.job_pid), "the run stopped", lambda: "")
            terminal_as_before(t, self)
            shell_then_fg(t, t.job_pid)
            self.assertIn(ALT_SCREEN, t.screen.mode)
            self.assertFalse(termios.tcgetattr(t.slave)[3] & termios.ICANON, "left canonical")
            # Still the title page: the stop was no key for the program.
            t.type(b"x")
            t.until(left(TITLE), "the menu")
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_ended_while_the_link_takes_nothing(self):
        """The link stops taking bytes in the middle of the menu's picture (larger than the
        pty holds): Ctrl+C is still read, and a signal still ends the run, at once, the
        terminal left as found, the sequence that was cut ended."""
        for name, end, status in (("Ctrl+C", lambda t: t.type(b"\x03"), 130),
                                  ("SIGTERM", lambda t: t.process.send_signal(signal.SIGTERM), 143)):
            with self.subTest(name):
                t = Terminal(["--terminal"], 240, 80, env={"COLORTERM": "truecolor"})
                try:
                    t.until(lambda s: Page(TITLE, 240, 80, "truecolor").shown(s), "the title page")
                    t.reading.clear()
                    t.type(b"x")
                    # The pty full: the program's writes no longer go through.
                    t._until(lambda: pending(t.master) >= 4000, "the link full", lambda: "")
                    end(t)
                    t._until(lambda: t.process.poll() is not None, "the end, the link still full",
                             lambda: f"the process: {t.running()}")
                    t.reading.set()
                    self.assertEqual(t.ended(), status)
                    terminal_as_before(t, self)
                finally:
                    t.close()

    def test_ctrl_z_while_the_start_reads_the_answers(self):
        """Ctrl+Z read with the terminal's answers, before anything is drawn: the run stops
        for the shell, and once continued draws its title page."""
        t = Terminal(["--terminal"], job=True, answer=None, typed_first=b"\x1a")
        try:
            t._until(lambda: stopped(t.job_pid), "the run stopped", lambda: "")
            # Written before the stop, the bytes may still be on their way to pyte.
            t.until_written(lambda w: w.endswith(b"\x1b[?1049l"), "the main screen")
            terminal_as_before(t, self)
            os.kill(t.job_pid, signal.SIGCONT)
            t.until(lambda s: Page(TITLE, 100, 30, "16").shown(s), "the title page")
            t.type(b"x")
            t.until(left(TITLE), "the menu")
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            terminal_as_before(t, self)
        finally:
            t.close()

    def test_standard_error_told_after_the_screen(self):
        """What is written to standard error, the terminal itself, while the screen is the
        program's is told once the terminal is as found, never on the screen."""
        t = Terminal(["--terminal"], binary=KEY_ECHO, env={"KEY_ECHO_BUSY_MS": "0"},
                     stderr_shown=True)
        try:
            t.type(b"ab")
            # Both told by now (standard error, kept meanwhile, holds them).
            t._until(lambda: os.stat(f"/proc/{t.process.pid}/fd/2").st_size == 6,
                     "the keys told", lambda: "")
            t.type(b"\x03")
            self.assertEqual(t.ended(), 130)
            with t.lock:
                left_at = t.written.rfind(b"\x1b[?1049l")
                self.assertTrue(t.written.endswith(b"97\r\n98\r\n"), t.written[-80:])
                self.assertEqual(t.written.find(b"97\r\n"), left_at + len(b"\x1b[?1049l"))
                self.assertIn("98", t.screen.display[t.screen.cursor.y - 1])
        finally:
            t.close()

    def test_the_terminal_going_away(self):
        t = self.at_title()
        try:
            os.close(t.master)
            self.assertEqual(t.ended(), 129)
        finally:
            t.close()


def plain_lines(dump):
    """A text page as the plain mode tells it: its rows without their trailing blanks, a run of
    blank rows as one, none before or after the text."""
    lines = []
    for row in (r.rstrip() for r in dump[0]):
        if row or (lines and lines[-1]):
            lines.append(row)
    return lines[:-1] if lines and not lines[-1] else lines


def plain_told(lines):
    return "".join(line + "\n" for line in lines).encode()


def stretch_captions():
    """The captions of the flows' stretches, in their order, as (English, Ukrainian): their one
    source, the page's English."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web",
                        "english.html")
    with open(path, encoding="utf-8") as f:
        page = f.read()
    template = re.search(r'<template id="english-flows">(.*?)</template>', page, re.S).group(1)
    return [(html.unescape(en), html.unescape(uk)) for en, uk in re.findall(
        r'<span lang="en">(.*?)</span>\s*<span lang="uk">(.*?)</span>', template, re.S)]


CAPTIONS = stretch_captions()
# The locale that asks for each language of the captions, whatever the test's own.
LOCALES = {"en": {"LANG": "C.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""},
           "uk": {"LANG": "uk_UA.UTF-8", "LC_ALL": "", "LC_MESSAGES": "", "LANGUAGE": ""}}

PLAIN_MENU = ["Меню: Вгору і Вниз вибирають, Enter виконує, Esc завершує",
              "1. Показ завдання", "2. Позначення чисел", "3. exit"]
# The diagram's elements as the legend page shows them.
ELEMENTS = [line.strip() for line in plain_lines(LEGEND) if line.strip()[:2] in
            [f"{n}-" for n in range(1, 10)]]
PLAIN_DIAGRAM = ("Мнемосхема атомної електростанції з водяним реактором, потоки в ній: " +
                 ", ".join(ELEMENTS))


class PlainMode(unittest.TestCase):
    """TERM=dumb, or --plain: the screens told in lines and not one escape byte; the keys read
    raw from a terminal, or as lines from anything else."""

    def plain_terminal(self):
        t = Terminal(["--quick"], env=dict(LOCALES["en"], TERM="dumb"), answer=None)
        t.told = lambda: t.written.replace(b"\r\n", b"\n")
        return t

    def test_a_dumb_terminal_told_the_pages_the_menu_and_the_diagram(self):
        t = self.plain_terminal()
        try:
            title = plain_told(plain_lines(TITLE))
            t.until_written(lambda w: title in t.told(), "the title page's lines")
            self.assertEqual(t.told(), title)
            steps = [
                (b"x", PLAIN_MENU + ["Вибрано: 1. Показ завдання"]),
                (b"\x1b[B", ["Вибрано: 2. Позначення чисел"]),
                (b"\x1bOB", ["Вибрано: 3. exit"]),
                (b"\x1b[A", ["Вибрано: 2. Позначення чисел"]),
                (b"\r", plain_lines(LEGEND)),
                (b"x", PLAIN_MENU + ["Вибрано: 1. Показ завдання"]),
                # The diagram, and the caption of the flows' first stretch, under way at once.
                (b"\r", [PLAIN_DIAGRAM, CAPTIONS[0][0]]),
            ]
            for key, lines in steps:
                before = t.told()
                t.type(key)
                t.until_written(lambda w: len(t.told()) >= len(before + plain_told(lines)),
                                f"what {key!r} shows")
                self.assertEqual(t.told(), before + plain_told(lines), key)
            self.assertEqual(len(ELEMENTS), 9)
            t.type(b"x")  # the pass cut short (--quick), the menu, then its end
            t.type(b"\x1b")
            self.assertEqual(t.ended(), 0)
            self.assertNotIn(b"\x1b", t.written)
            self.assertEqual(termios.tcgetattr(t.slave), t.before, "the modes are not as found")
        finally:
            t.close()

    def test_the_pause_told_when_it_begins_and_ends(self):
        """Ctrl+S: one line; the key that ends it: another, and no more (had Down reached the
        title page, the menu would come with its second item chosen)."""
        t = self.plain_terminal()
        try:
            title = plain_told(plain_lines(TITLE))
            t.until_written(lambda w: title in t.told(), "the title page's lines")
            steps = [(b"\x13", ["paused: any key goes on"]), (b"\x1b[B", ["going on"]),
                     (b"x", PLAIN_MENU + ["Вибрано: 1. Показ завдання"]),
                     (b"\x13", ["paused: any key goes on"]), (b"\x1b[A", ["going on"]),
                     (b"\x1b[B", ["Вибрано: 2. Позначення чисел"])]
            for key, lines in steps:
                before = t.told()
                t.type(key)
                t.until_written(lambda w: len(t.told()) >= len(before + plain_told(lines)),
                                f"what {key!r} tells")
                self.assertEqual(t.told(), before + plain_told(lines), key)
            t.type(b"\x1b[B\r")  # exit
            self.assertEqual(t.ended(), 0)
            self.assertNotIn(b"\x1b", t.written)
        finally:
            t.close()

    def test_plain_anywhere_reads_lines_when_input_is_no_terminal(self):
        with tempfile.TemporaryDirectory() as d:
            add_run_files(d)
            environment = dict(os.environ, DISPLAY=absent_display(), TERM="xterm")
            p = subprocess.Popen([BINARY, "--plain"], cwd=d, env=environment,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            try:
                lines = []

                def until(line):
                    while line not in lines:
                        got = p.stdout.readline()
                        self.assertTrue(got, f"the output ended before {line!r}: {lines}")
                        lines.append(got.decode().rstrip("\n"))

                until(plain_lines(TITLE)[-1])
                self.assertTrue(lines[0].startswith("Клавіші читаються рядками"), lines[0])
                self.assertEqual(lines[1:], plain_lines(TITLE))
                for typed, told in [(b"x\n", "Вибрано: 1. Показ завдання"),
                                    (b"P\n", "Вибрано: 2. Позначення чисел"),
                                    (b"\n", plain_lines(LEGEND)[-1])]:
                    p.stdin.write(typed)
                    p.stdin.flush()
                    until(told)
                p.stdin.write(b"x\n\x1b\n")
                p.stdin.close()
                self.assertEqual(p.wait(PATIENCE), 0)
                self.assertNotIn(b"\x1b", p.stdout.read())
            finally:
                if p.poll() is None:
                    p.kill()
                p.wait()
                p.stdout.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
