// The host terminal, which is the program's keyboard until a display has opened, and its
// restore when a signal ends the run.
#pragma once

namespace terminal {

// Reads one key: from the terminal in raw mode (restored afterwards, the rest of a multi-byte
// key discarded), or one byte of standard input when that is not a terminal. -1 at end of input.
int read_key();

// From now on Ctrl+C in the terminal (SIGINT) and SIGTERM end the run at once, with the status
// of the signal. The terminal may be in raw mode just then (read_key's prompt): if it has
// changed since this call, it is put back as it was found first.
void restore_on_signals();

// Puts the terminal back as restore_on_signals found it, if it has changed since; nothing
// before that call. Safe in a signal handler, and for a thread that ends the run on a signal.
void put_back();

} // namespace terminal
