// The program's clock and delay. The clock is the display's: a real one in the window, a
// virtual one that only delays move when headless.
#include "pc/timer.h"

#include "pc/display.h"
#include "pc/keyboard.h"
#include "platform.h"

#include <cstdint>

namespace timer {

std::int64_t now() {
    return host::display().now();
}

// A read always lets the display look first (a window takes its events), though a display
// returns at once when a code is already waiting.
bool wait_for_key() {
    do {
        if (!host::display().wait_for_key()) return false;
    } while (!keyboard::waiting());
    return true;
}

void poll() {
    host::display().wait_until(now());
}

} // namespace timer

void delay(unsigned milliseconds) {
    const std::int64_t until = timer::now() + static_cast<std::int64_t>(milliseconds) * 1000;
    while (timer::now() < until) host::display().wait_until(until);
}
