// The host terminal, which is the program's keyboard until a display has opened, and its
// restore when the run ends.
#pragma once

namespace host_terminal {

// Keeps the terminal as it is now, when standard input is one, for restore_as_found. From now
// on a key being read in raw mode is still read so after a stop (Ctrl+Z, then fg), though the
// shell put its own modes back meanwhile.
void remember();

// Reads one key: from the terminal in raw mode (restored afterwards, the rest of a multi-byte
// key discarded), or one byte of standard input when that is not a terminal. -1 at end of input.
// Ctrl+Z meanwhile gives the terminal back as remember found it before the stop, whatever the
// shell does with its modes.
int read_key();

// From now on the terminal's keys come to the program as they are typed, unechoed, Ctrl+C and
// Ctrl+Z among them, and so again after a stop: a display in the terminal reads them. False
// when standard input is not a terminal, or it refused the modes.
bool take_keys_raw();

// From now on a continue after a stop writes one byte to fd (a pipe that does not block).
void tell_continues_to(int fd);
// How many times the process has been continued after a stop.
unsigned continued_so_far();

// Bytes that put the terminal's screen back as it was (the alternate screen left, the cursor
// shown), written to standard output once, by the first restore_as_found after this call; the
// text must outlive the process. From now on, when standard error is that terminal, what is
// written to it is kept until then, and told after the goodbye (and at a stop for the shell):
// a line on the program's screen would stay on its picture.
void leave_screen_with(const char* bytes);

// Ctrl+Z typed to a display that reads the keys raw: the terminal given back to the shell as
// remember found it (the bytes of leave_screen_with written, not for good), the process stopped
// as the terminal's own Ctrl+Z stops it, and once continued the keys raw again. False, with
// nothing done, when the run ignores the stop.
bool stop_for_the_shell();

// Puts the terminal back as remember found it, if it has changed since, after writing the
// bytes of leave_screen_with; nothing before that call. Safe in a signal handler, and for a
// thread that ends the run on a signal.
void restore_as_found();

} // namespace host_terminal
