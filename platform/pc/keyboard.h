// The keyboard buffer between the displays, which type keys into it, and getch and kbhit.
#pragma once

#include "pc/machine.h"

#include <cstddef>

namespace keyboard {

using Key = pc::Key;
inline constexpr std::size_t capacity = pc::KeyBuffer::capacity;

// Queues a key; when the buffer is full the key is dropped, and the keys dropped are counted
// and told in one line on standard error at the next read or at the end of the run.
void press(Key key);
// A code is waiting for getch (the second code of an extended key included).
bool waiting();
// The next code; waiting() must be true.
int next_code();
// Keys in the buffer, an extended key whose 0 was read counting as one.
std::size_t queued();

} // namespace keyboard
