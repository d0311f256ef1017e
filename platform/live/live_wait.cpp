// The wait of a live display.
#include "live/live_wait.h"

#include "live/live_clock.h"
#include "pc/keyboard.h"

namespace live {

bool wait_live(LiveScreen& screen, const video::Presenter& presenter, std::int64_t until_us,
               bool for_key) {
    for (;;) {
        screen.take_events();
        // A key already typed is read without waiting: the screen is still on its way to the
        // next frame, which the program's next real wait shows.
        if (for_key && keyboard::wait_over()) return true;
        const std::int64_t t = screen.now();
        std::int64_t present_at = presenter.next_present(t);
        if (present_at <= t) {
            screen.present(t);
            present_at = presenter.next_present(t);
        }
        // A delay ends early when a pause begins, to be held where the program waits.
        if (for_key ? keyboard::wait_over() : t >= until_us || keyboard::paused()) return true;
        screen.sleep(for_key ? INT64_MAX : until_us, present_at);
    }
}

LiveDisplay::LiveDisplay(bool text_pictures)
    : start_us_(live_clock::monotonic_us()), presenter_(render::frame_us, text_pictures) {
    live_clock::tighten_timer_slack();
}

std::int64_t LiveDisplay::now() {
    return live_clock::monotonic_us() - start_us_;
}

bool LiveDisplay::wait(std::int64_t until_us, bool for_key) {
    if (!is_open()) return live_clock::wait_unopened(start_us_, until_us, for_key);
    return wait_live(*this, presenter_, until_us, for_key);
}

} // namespace live
