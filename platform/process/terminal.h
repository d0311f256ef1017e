// The host terminal, which is the program's keyboard until a display has opened, and its
// restore when the run ends.
#pragma once

namespace terminal {

// Keeps the terminal as it is now, when standard input is one, for restore_as_found. From now
// on a key being read in raw mode is still read so after a stop (Ctrl+Z, then fg), though the
// shell put its own modes back meanwhile.
void remember();

// Reads one key: from the terminal in raw mode (restored afterwards, the rest of a multi-byte
// key discarded), or one byte of standard input when that is not a terminal. -1 at end of input.
int read_key();

// Puts the terminal back as remember found it, if it has changed since; nothing before that
// call. Safe in a signal handler, and for a thread that ends the run on a signal.
void restore_as_found();

} // namespace terminal
