// The program's clock and delay. The clock is the display's: the host's in the window, the
// terminal and the page, a virtual one that only delays move when headless.
#include "pc/timer.h"

#include "pc/display.h"
#include "pc/keyboard.h"
#include "platform.h"

#include <cstdint>

namespace timer {
namespace {

bool cut_by_keys = false;

bool cut_short() {
    return cut_by_keys && keyboard::waiting();
}

} // namespace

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

void keys_cut_delays(bool on) {
    cut_by_keys = on;
}

} // namespace timer

void delay(unsigned milliseconds) {
    const std::int64_t until = timer::now() + static_cast<std::int64_t>(milliseconds) * 1000;
    // Looked at before each wait: a key typed during one ends the delays after it. The display
    // is not asked either: a delay cut short shows nothing and takes no keys.
    while (timer::now() < until && !timer::cut_short()) host::display().wait_until(until);
}
