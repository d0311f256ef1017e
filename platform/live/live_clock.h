// The real clock of the displays that show the screen live on this machine (the window, the
// terminal), and their wait before they have opened, at the prompt of a failed start-up.
#pragma once

#include <poll.h>

#include <cstdint>

namespace live_clock {

// The kernel lets a sleep end up to 50 us late by default, to gather wake-ups; over the 404
// delays of an animation pass that alone would add 20 ms. A live display takes 1 ns instead.
void tighten_timer_slack();

// The monotonic clock, in microseconds.
std::int64_t monotonic_us();

// Sleeps until the monotonic clock reaches until_us, to the microsecond.
void sleep_until(std::int64_t until_us);

// Waits until one of fds is ready or a clock at now_us reaches deadline_us (INT64_MAX: no
// deadline); at once when the deadline has passed.
void poll_until(pollfd* fds, nfds_t count, std::int64_t deadline_us, std::int64_t now_us);

// The wait of a display with nothing open: a key read from the host terminal (false at the end
// of its input), or a sleep until until_us of a clock that started at start_us.
bool wait_unopened(std::int64_t start_us, std::int64_t until_us, bool for_key);

} // namespace live_clock
