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

} // namespace timer
