// How long the oldest key not yet read has waited in the keyboard buffer: the animation reads
// keys only between its passes, up to 35 s apart, and a live display says so once a key has
// waited a second, lest the run seem to hang (the window in its title, the page in its bar).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace key_wait {

// How long a key waits before the display says so.
inline constexpr std::int64_t after_us = 1'000'000;

class Watch {
  public:
    // A key went into the keyboard buffer at t.
    void typed(std::int64_t t) { typed_at_.push_back(t); }

    // Whether at t, with `queued` keys left in the buffer, a key has waited long: the program
    // reads them in the order typed, so those gone were the oldest.
    bool long_wait(std::int64_t t, std::size_t queued) {
        while (typed_at_.size() > queued) typed_at_.pop_front();
        const bool long_wait = !typed_at_.empty() && t - typed_at_.front() >= after_us;
        changes_at_ = typed_at_.empty() || long_wait ? INT64_MAX : typed_at_.front() + after_us;
        return long_wait;
    }

    // When the answer next changes by itself, as it was at the last long_wait(): never
    // (INT64_MAX) when only a key typed or read can change it.
    std::int64_t changes_at() const { return changes_at_; }

  private:
    std::deque<std::int64_t> typed_at_; // when each key still in the buffer was typed
    std::int64_t changes_at_ = INT64_MAX;
};

} // namespace key_wait
