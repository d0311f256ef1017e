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

// The program's clock is the display's, less the time the machine spent paused.
std::int64_t now() {
    const std::int64_t t = host::display().now();
    return t - keyboard::paused_us(t);
}

// The display's moment at which the program's clock, going on, reaches t.
std::int64_t display_time(std::int64_t t) {
    return t + keyboard::paused_us(host::display().now());
}

void hold_while_paused() {
    while (keyboard::paused()) {
        keyboard::take_resumed();
        // A display from which no key can come any more lets the program go on.
        if (!host::display().wait_for_key()) keyboard::go_on();
    }
    keyboard::take_resumed();
}

// A read always lets the display look first (a window takes its events), though a display
// returns at once when a code is already waiting.
bool wait_for_key() {
    do {
        hold_while_paused();
        if (!host::display().wait_for_key()) return false;
    } while (!keyboard::waiting() || keyboard::paused());
    return true;
}

void poll() {
    hold_while_paused();
    host::display().wait_until(host::display().now());
}

void keys_cut_delays(bool on) {
    cut_by_keys = on;
}

} // namespace timer

void delay(unsigned milliseconds) {
    const std::int64_t until = timer::now() + static_cast<std::int64_t>(milliseconds) * 1000;
    // Looked at before each wait: a key typed during one ends the delays after it. The display
    // is not asked either: a delay cut short shows nothing and takes no keys. A pause begun
    // during a wait ends it; the delay goes on after the pause for the time it had left.
    for (;;) {
        timer::hold_while_paused();
        if (timer::now() >= until || timer::cut_short()) return;
        host::display().wait_until(timer::display_time(until));
    }
}
