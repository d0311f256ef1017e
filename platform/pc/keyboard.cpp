// The keyboard buffer, getch and kbhit.
#include "pc/keyboard.h"

#include "pc/display.h"
#include "pc/key_codes.h"
#include "pc/timer.h"
#include "platform.h"
#include "process/ending.h"
#include "process/report.h"

#include <utility>

namespace keyboard {
namespace {

// A held key or a paste can bring thousands of keys to a full buffer, and a line for each would
// bury everything else on standard error, so a flood is told once, when the program reads
// again or the run ends.
void tell_dropped() {
    const std::size_t n = pc::machine.keyboard.dropped.value.exchange(0);
    if (n == 0) return;
    report::warn("keyboard buffer full (%zu keys): %zu key%s dropped", capacity, n,
                 n == 1 ? "" : "s");
}

// A flood that the program never reads past is told as the run ends, however it ends.
void tell_at_the_end() {
    static bool arranged = false;
    if (arranged) return;
    arranged = true;
    ending::at_end(tell_dropped);
    ending::at_signal([] {
        tell_dropped();
        return true;
    });
}

} // namespace

void press(Key key) {
    pc::KeyBuffer& b = pc::machine.keyboard;
    // The PC's handler waits in the interrupt, the program held wherever it was, until a key
    // comes; the displays' waits hold the program here (timer.cpp) and take that key.
    if (b.paused) {
        go_on();
        return;
    }
    if (key.code == key_codes::pause_key.code && key.extended == key_codes::pause_key.extended) {
        b.paused = true;
        b.paused_at = host::display().now();
        return;
    }
    if (b.count >= b.keys.size()) {
        if (b.dropped.value++ == 0) tell_at_the_end();
        return;
    }
    b.keys[(b.first + b.count++) % b.keys.size()] = key;
}

bool waiting() {
    const pc::KeyBuffer& b = pc::machine.keyboard;
    return b.second_code >= 0 || b.count > 0;
}

int next_code() {
    // The program makes room: the flood, if there was one, is over.
    if (pc::machine.keyboard.dropped.value.load() != 0) tell_dropped();
    pc::KeyBuffer& b = pc::machine.keyboard;
    if (b.second_code >= 0) {
        const int code = b.second_code;
        b.second_code = -1;
        return code;
    }
    const Key key = b.keys[b.first];
    b.first = (b.first + 1) % b.keys.size();
    --b.count;
    if (key.extended) {
        b.second_code = key.code;
        return 0;
    }
    return key.code;
}

void go_on() {
    pc::KeyBuffer& b = pc::machine.keyboard;
    if (!b.paused) return;
    b.paused = false;
    b.resumed = true;
    b.paused_us += host::display().now() - b.paused_at;
}

bool paused() {
    return pc::machine.keyboard.paused;
}

bool wait_over() {
    const pc::KeyBuffer& b = pc::machine.keyboard;
    return !b.paused && (b.resumed || waiting());
}

bool take_resumed() {
    return std::exchange(pc::machine.keyboard.resumed, false);
}

std::int64_t paused_us(std::int64_t now) {
    const pc::KeyBuffer& b = pc::machine.keyboard;
    return b.paused_us + (b.paused ? now - b.paused_at : 0);
}

std::size_t queued() {
    const pc::KeyBuffer& b = pc::machine.keyboard;
    return b.count + (b.second_code >= 0 ? 1 : 0);
}

} // namespace keyboard

int getch() {
    if (!timer::wait_for_key()) return -1; // end of input: nothing will come
    return keyboard::next_code();
}

int kbhit() {
    timer::poll();
    return keyboard::waiting() ? 1 : 0;
}
