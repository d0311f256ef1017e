// The keyboard buffer, getch and kbhit.
#include "pc/keyboard.h"

#include "pc/display.h"
#include "pc/timer.h"
#include "platform.h"

#include <cstdio>

namespace keyboard {

void press(Key key) {
    pc::KeyBuffer& b = pc::machine.keyboard;
    if (b.count >= b.keys.size()) {
        std::fprintf(stderr, "%s: keyboard buffer full (%zu keys), key %s%d dropped\n",
                     host::program_name, capacity, key.extended ? "0 " : "", key.code);
        return;
    }
    b.keys[(b.first + b.count++) % b.keys.size()] = key;
}

bool waiting() {
    const pc::KeyBuffer& b = pc::machine.keyboard;
    return b.second_code >= 0 || b.count > 0;
}

int next_code() {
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
