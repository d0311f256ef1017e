// The keyboard buffer between the displays, which type keys into it, and getch and kbhit.
#pragma once

#include <cstddef>

namespace keyboard {

inline constexpr std::size_t capacity = 256; // keys, an extended key counting as one

// A key as getch gives it: an ordinary code, or an extended key (0, then its code).
struct Key {
    int code = 0;
    bool extended = false;
};

// Queues a key; when the buffer is full the key is dropped with a line on standard error.
void press(Key key);
// A code is waiting for getch (the second code of an extended key included).
bool waiting();
// The next code; waiting() must be true.
int next_code();
// Empties the buffer (a new run of the tests' machine).
void clear();

} // namespace keyboard
