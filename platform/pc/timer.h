// The program's clock and its waits: every blocking wait of the program goes through here, and
// from here through the display's one way of waiting.
#pragma once

#include <cstdint>

namespace timer {

// The program's clock, in microseconds since the start.
std::int64_t now();

// Waits until a code is waiting for getch; false when no key can ever come.
bool wait_for_key();

// Lets the display show the screen and take the keys typed meanwhile, without waiting.
void poll();

// With on (--quick), a delay that finds a key waiting passes at once: the animation, which
// looks for a key only between its passes, runs the rest of its pass without waiting, and the
// menu reads the key straight away. The program's clock stands still through such a delay, as
// a window's real one all but does: a recording shows the menu right after the step in hand.
void keys_cut_delays(bool on);

} // namespace timer
