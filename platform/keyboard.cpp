// The keyboard buffer, getch and kbhit.
#include "keyboard.h"

#include "display.h"
#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <deque>

namespace keyboard {
namespace {

std::deque<Key> buffer;
int second_code = -1; // the code still owed by an extended key whose 0 was read

} // namespace

void press(Key key) {
    if (buffer.size() >= capacity) {
        std::fprintf(stderr, "%s: keyboard buffer full (%zu keys), key %s%d dropped\n",
                     host::program_name, capacity, key.extended ? "0 " : "", key.code);
        return;
    }
    buffer.push_back(key);
}

bool waiting() {
    return second_code >= 0 || !buffer.empty();
}

int next_code() {
    if (second_code >= 0) {
        const int code = second_code;
        second_code = -1;
        return code;
    }
    const Key key = buffer.front();
    buffer.pop_front();
    if (key.extended) {
        second_code = key.code;
        return 0;
    }
    return key.code;
}

void clear() {
    buffer.clear();
    second_code = -1;
}

} // namespace keyboard

// Every read is a wait, even with a key already typed: the screen is shown and the display
// takes what happened meanwhile.
int getch() {
    do {
        if (!host::display().wait(INT64_MAX, true)) return -1; // end of input: nothing will come
    } while (!keyboard::waiting());
    return keyboard::next_code();
}

int kbhit() {
    host::display().wait(host::display().now(), false);
    return keyboard::waiting() ? 1 : 0;
}

void delay(unsigned milliseconds) {
    auto& d = host::display();
    const std::int64_t until = d.now() + static_cast<std::int64_t>(milliseconds) * 1000;
    while (d.now() < until) d.wait(until, false);
}
