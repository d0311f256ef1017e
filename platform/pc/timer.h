// The program's clock and its waits: every blocking wait of the program goes through here, and
// from here through the display's one way of waiting.
#pragma once

#include <cstdint>

namespace timer {

// The program's clock, in microseconds since the start: the display's, which does not stop,
// less the time the machine spent paused (keyboard::press).
std::int64_t now();

// The display's moment at which the program's clock reaches t, if no pause comes first.
std::int64_t display_time(std::int64_t t);

// While the machine is paused, waits for the key that ends the pause; the program's clock does
// not run meanwhile. Every wait of the program begins here.
void hold_while_paused();

// Waits until a code is waiting for getch (and the machine is not paused); false when no key
// can ever come.
bool wait_for_key();

// Lets the display show the screen and take the keys typed meanwhile, without waiting.
void poll();

// With on (--quick), a delay that finds a key waiting passes at once: the animation, which
// looks for a key only between its passes, runs the rest of its pass without waiting, and the
// menu reads the key straight away. The program's clock stands still through such a delay, as
// a window's real one all but does: a recording shows the menu right after the step in hand.
void keys_cut_delays(bool on);

} // namespace timer
