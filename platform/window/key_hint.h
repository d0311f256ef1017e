// The window's title while a key waits to be read. The animation looks for a key only between
// its passes, up to 35 s apart: once the oldest key not yet read has waited a second, the title
// says that it waits and when it is read, lest the run seem to hang. What the key then does is
// the program's business (the menu comes back, or Esc ends the run), so the title does not say.
// Kept apart from the window, on the times it is given, so that a test can drive it.
#pragma once

#include "live/key_wait.h"

#include <cstddef>
#include <cstdint>

namespace key_hint {

// How long a key waits before the title says so.
inline constexpr std::int64_t after_us = key_wait::after_us;

class Title {
  public:
    // With quick (--quick) a key ends the pass at once, and the title has no option to name.
    explicit Title(bool quick) : quick_(quick) {}

    // A key went into the keyboard buffer at t.
    void typed(std::int64_t t) { watch_.typed(t); }

    // The title at t, with `queued` keys left in the buffer: the program reads them in the
    // order typed, so those gone were the oldest.
    const char* at(std::int64_t t, std::size_t queued);

    // When the title next changes by itself, as it was at the last at(): never (INT64_MAX)
    // when only a key typed or read can change it.
    std::int64_t changes_at() const { return watch_.changes_at(); }

  private:
    bool quick_;
    key_wait::Watch watch_;
};

} // namespace key_hint
