// The host terminal, which is the program's keyboard until a display has opened.
#pragma once

namespace terminal {

// Reads one key: from the terminal in raw mode (restored afterwards, the rest of a multi-byte
// key discarded), or one byte of standard input when that is not a terminal. -1 at end of input.
int read_key();

} // namespace terminal
