// The keyboard buffer between the displays, which type keys into it, and getch and kbhit.
#pragma once

#include "pc/machine.h"

#include <cstddef>
#include <cstdint>

namespace keyboard {

using Key = pc::Key;
inline constexpr std::size_t capacity = pc::KeyBuffer::capacity;

// Queues a key; when the buffer is full the key is dropped, and the keys dropped are counted
// and told in one line on standard error at the next read or at the end of the run. The Pause
// key (key_codes::pause_key) is not queued: it pauses the machine, as the BIOS keyboard handler
// did, and the next key, whichever it is, ends the pause and is not queued either.
void press(Key key);
// The machine is paused: the program's clock stands still and the program does not go on.
bool paused();
// What a display's wait for a key waits for: a code waiting for getch while the machine is not
// paused, or the end of a pause.
bool wait_over();
// Ends a pause as a key would, for a display from which no key can come any more.
void go_on();
// The end of a pause, once: true when a pause has ended since the last call.
bool take_resumed();
// The display's time spent paused, this pause until `now` included.
std::int64_t paused_us(std::int64_t now);
// A code is waiting for getch (the second code of an extended key included).
bool waiting();
// The next code; waiting() must be true.
int next_code();
// Keys in the buffer, an extended key whose 0 was read counting as one.
std::size_t queued();

} // namespace keyboard
