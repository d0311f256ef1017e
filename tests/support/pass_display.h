// One pass of the animation as the program draws it, on a display whose waits move a virtual
// clock and hand each moment to the caller first; at its second wait, the first step of the
// pass, it types a key, so that the animation stops after that pass. For the benchmarks of what
// shows a pass.
#pragma once

#include "pc/display.h"
#include "pc/keyboard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace testing_support {

class PassDisplay final : public host::Display {
  public:
    explicit PassDisplay(std::function<void(std::int64_t)> look) : look_(std::move(look)) {}
    bool detect() override { return true; }
    void open() override {}
    bool is_open() const override { return true; }
    std::int64_t now() override { return clock_; }
    bool wait_for_key() override {
        look();
        return true;
    }
    void wait_until(std::int64_t until_us) override {
        look();
        clock_ = std::max(clock_, until_us);
    }
    std::int64_t clock() const { return clock_; }

  private:
    void look() {
        look_(clock_);
        if (++waits_ == 2) keyboard::press({' ', false});
    }

    std::function<void(std::int64_t)> look_;
    std::int64_t clock_ = 0;
    int waits_ = 0;
};

// One pass: the diagram drawn, 404 steps lit and put out, the key read back from the buffer;
// the clock at its end. draw_pass is the program's own drawing of it (draw1, flow, getch),
// passed in since the benchmarks link the program and this header does not.
inline std::int64_t run_pass(std::function<void(std::int64_t)> look, void (*draw_pass)()) {
    auto display = std::make_unique<PassDisplay>(std::move(look));
    PassDisplay& d = *display;
    host::use_display(std::move(display));
    draw_pass();
    return d.clock();
}

} // namespace testing_support
