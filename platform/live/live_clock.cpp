// The monotonic clock, its sleep, and the wait before a live display has opened.
#include "live/live_clock.h"

#include "pc/keyboard.h"
#include "process/host_terminal.h"

#include <sys/prctl.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace live_clock {

// The value is in nanoseconds and holds for the calling thread. It is 1 because 0 would bring back
// the default slack.
void tighten_timer_slack() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

std::int64_t monotonic_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

void sleep_until(std::int64_t until_us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(until_us / 1'000'000);
    ts.tv_nsec = static_cast<long>(until_us % 1'000'000) * 1000;
    // The deadline is absolute, so a sleep broken by a signal is taken up again without adding to
    // its length.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void poll_until(pollfd* fds, nfds_t count, std::int64_t deadline_us, std::int64_t now_us) {
    timespec timeout{};
    const timespec* limit = nullptr;
    if (deadline_us != INT64_MAX) {
        const std::int64_t left = deadline_us - now_us;
        // Returns without polling, so the revents of fds are left as they were.
        if (left <= 0) return;
        timeout.tv_sec = static_cast<time_t>(left / 1'000'000);
        timeout.tv_nsec = static_cast<long>(left % 1'000'000) * 1000;
        limit = &timeout;
    }
    ::ppoll(fds, count, limit, nullptr);
}

// until_us counts from start_us: with a start of 5,000,000 and an until_us of 2,000,000 the sleep
// ends at 7,000,000 on the monotonic clock. The key branch never forms that sum, which INT64_MAX
// would overflow.
bool wait_unopened(std::int64_t start_us, std::int64_t until_us, bool for_key) {
    if (for_key) {
        const int key = host_terminal::read_key();
        if (key < 0) return false;
        keyboard::press({key, false});
    } else if (until_us > monotonic_us() - start_us) {
        sleep_until(start_us + until_us);
    }
    return true;
}

} // namespace live_clock
