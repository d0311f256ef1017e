// What the terminal's pictures cost: one whole pass of the animation, as the program draws it
// headless, presented at each of its waits and drawn by the terminal painter. The counters are
// the bytes sent, of the diagram drawn whole and of the pass after it, the presents of the pass
// and the painter's own time in microseconds: the whole diagram's, the pass's, a present's.
#include "support/test_display.h"

#include "animation.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "picture.h"
#include "platform.h"
#include "terminal/graphics.h"
#include "video/presenter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using terminal_graphics::Colours;
using terminal_graphics::Kind;
using terminal_graphics::Terminal;

// A display whose waits move a virtual clock and present the screen to a painter; at its
// second wait, the first step of a pass, it types a key, so that the animation stops after
// that pass.
class PassDisplay final : public host::Display {
  public:
    explicit PassDisplay(const Terminal& t) : painter_(t) {}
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

    std::int64_t clock_ = 0;
    std::size_t whole_bytes = 0, pass_bytes = 0;
    int presents = 0;
    std::chrono::nanoseconds drawing{0}, drawing_whole{0};

  private:
    void look() {
        if (presenter_.is_behind(clock_)) {
            const auto& update = presenter_.present(clock_);
            const auto start = std::chrono::steady_clock::now();
            const std::size_t n = painter_.draw(update).size();
            (update.whole ? drawing_whole : drawing) += std::chrono::steady_clock::now() - start;
            (update.whole ? whole_bytes : pass_bytes) += n;
            if (!update.whole) ++presents;
        }
        if (++waits_ == 2) keyboard::press({' ', false});
    }

    video::Presenter presenter_;
    terminal_graphics::Painter painter_;
    int waits_ = 0;
};

void BM_Pass(benchmark::State& state, Terminal t) {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    std::filesystem::current_path(NPP_RUN_DIR);
    double whole = 0, pass = 0, presents = 0, drawing_us = 0, whole_us = 0;
    for (auto _ : state) {
        auto display = std::make_unique<PassDisplay>(t);
        PassDisplay& d = *display;
        host::use_display(std::move(display));
        draw1(5, -2);
        flow();
        getch();
        whole = static_cast<double>(d.whole_bytes);
        pass = static_cast<double>(d.pass_bytes);
        presents = d.presents;
        drawing_us += std::chrono::duration<double, std::micro>(d.drawing).count();
        whole_us += std::chrono::duration<double, std::micro>(d.drawing_whole).count();
    }
    state.counters["whole_bytes"] = whole;
    state.counters["pass_bytes"] = pass;
    state.counters["presents"] = presents;
    const auto n = static_cast<double>(state.iterations());
    state.counters["whole_us"] = whole_us / n;
    state.counters["pass_us"] = drawing_us / n;
    state.counters["us_a_present"] = drawing_us / n / presents;
}

BENCHMARK_CAPTURE(BM_Pass, Symbols160x50Truecolor,
                  Terminal{Kind::symbols, Colours::truecolor, 160, 50, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, Symbols160x50Colours256,
                  Terminal{Kind::symbols, Colours::c256, 160, 50, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, Symbols160x50Colours16,
                  Terminal{Kind::symbols, Colours::c16, 160, 50, 0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, Symbols80x24Colours256,
                  Terminal{Kind::symbols, Colours::c256, 80, 24, 0, 0})
    ->Unit(benchmark::kMillisecond);
// 160 x 50 cells of 8 x 16 pixels: the picture pixel for pixel.
BENCHMARK_CAPTURE(BM_Pass, Sixel160x50, Terminal{Kind::sixel, Colours::c256, 160, 50, 8, 16})
    ->Unit(benchmark::kMillisecond);
// 200 x 70: twice as large.
BENCHMARK_CAPTURE(BM_Pass, Sixel200x70, Terminal{Kind::sixel, Colours::c256, 200, 70, 8, 16})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, Kitty160x50, Terminal{Kind::kitty, Colours::c256, 160, 50, 8, 16})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
