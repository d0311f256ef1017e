// The host terminal, which is the program's keyboard until a display has opened, and its
// restore when a signal ends the run.
#pragma once

namespace terminal {

// Reads one key: from the terminal in raw mode (restored afterwards, the rest of a multi-byte
// key discarded), or one byte of standard input when that is not a terminal. -1 at end of input.
int read_key();

// From now on every signal whose default action ends the process (Ctrl+C, Ctrl+\, SIGTERM,
// SIGHUP, SIGPIPE, SIGUSR1 and the rest) still ends the run at once, with the signal's own
// status, but the terminal is put back first: it may be in raw mode just then (read_key's
// prompt), and is restored as it was found at this call if it has changed. A signal ignored
// when the run began stays ignored. The faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP,
// SIGSYS) are left alone: the process can't be trusted by then, and debuggers and sanitizers
// own them.
void restore_on_signals();

// Puts the terminal back as restore_on_signals found it, if it has changed since; nothing
// before that call. Safe in a signal handler, and for a thread that ends the run on a signal.
void restore_as_found();

} // namespace terminal
