// The one wait of a display that shows the screen live, as the program's clock goes by (the
// window, the terminal, the page): its keys taken, the screen presented when due, then a sleep
// until a key, the deadline or the next present. Each display says only how it does those.
#pragma once

#include "pc/display.h"
#include "video/presenter.h"

#include <cstdint>

namespace live {

class LiveScreen {
  public:
    virtual ~LiveScreen() = default;
    // Keys typed so far into the keyboard buffer, and whatever else came from outside.
    virtual void take_events() = 0;
    virtual std::int64_t now() = 0;
    virtual void present(std::int64_t t) = 0;
    // Sleeps until something comes from outside, the deadline (INT64_MAX: none; then a key
    // ends the sleep) or the moment present_at (INT64_MAX: none).
    virtual void sleep(std::int64_t deadline, std::int64_t present_at) = 0;
};

// The display's wait_for_key (for_key) and wait_until (see host::Display): true once a key is
// queued (for_key) or the clock has reached until_us.
bool wait_live(LiveScreen& screen, const video::Presenter& presenter, std::int64_t until_us,
               bool for_key);

// A display that shows the screen live on this machine's own clock (the window, the terminal):
// the program's clock counted from its making, with the timer slack tightened (see
// live_clock), and its waits: until it is open (at a failed start-up's prompt) those of the
// host terminal, then the live one.
class LiveDisplay : public host::Display, protected LiveScreen {
  public:
    std::int64_t now() final;
    bool wait_for_key() final { return wait(INT64_MAX, true); }
    void wait_until(std::int64_t until_us) final { wait(until_us, false); }

  protected:
    // text_pictures: as the presenter takes it.
    explicit LiveDisplay(bool text_pictures = true);

    const std::int64_t start_us_; // the monotonic clock's moment that is the program's 0
    video::Presenter presenter_;

  private:
    bool wait(std::int64_t until_us, bool for_key);
};

} // namespace live
