// What the terminal's pictures cost: one whole pass of the animation, as the program draws it
// headless, presented at each of its waits and drawn by the terminal painter. The counters are
// the bytes sent, of the diagram drawn whole and of the pass after it, the presents of the pass
// and its length on the program's clock, and the painter's own time in microseconds: the whole
// diagram's, the pass's, a present's.
#include "support/pass_display.h"
#include "support/test_display.h"

#include "animation.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "picture.h"
#include "platform.h"
#include "terminal/graphics_painter.h"
#include "video/presenter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using terminal_graphics::Colours;
using terminal_graphics::Kind;
using terminal_graphics::Terminal;

// What a pass sent and cost.
struct Pass {
    std::size_t whole_bytes = 0, pass_bytes = 0;
    int presents = 0;
    double seconds = 0; // of the program's clock
    std::chrono::nanoseconds drawing{0}, drawing_whole{0};
};

// Each wait presents what changed to the painter.
Pass run(const Terminal& t) {
    video::Presenter presenter;
    terminal_graphics::Painter painter(t);
    Pass p;
    const std::int64_t end = testing_support::run_pass(
        [&](std::int64_t clock) {
            if (!presenter.is_behind(clock)) return;
            const auto& update = presenter.present(clock);
            const auto start = std::chrono::steady_clock::now();
            const std::size_t n = painter.draw(update).size();
            (update.whole ? p.drawing_whole : p.drawing) +=
                std::chrono::steady_clock::now() - start;
            (update.whole ? p.whole_bytes : p.pass_bytes) += n;
            if (!update.whole) ++p.presents;
        },
        [] {
            draw1(5, -2);
            flow();
            getch();
        });
    p.seconds = static_cast<double>(end) / 1e6;
    return p;
}

void BM_Pass(benchmark::State& state, Terminal t) {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    std::filesystem::current_path(NPP_RUN_DIR);
    Pass p;
    double drawing_us = 0, whole_us = 0;
    for (auto _ : state) {
        p = run(t);
        drawing_us += std::chrono::duration<double, std::micro>(p.drawing).count();
        whole_us += std::chrono::duration<double, std::micro>(p.drawing_whole).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["whole_bytes"] = static_cast<double>(p.whole_bytes);
    state.counters["pass_bytes"] = static_cast<double>(p.pass_bytes);
    state.counters["presents"] = p.presents;
    state.counters["pass_s"] = p.seconds;
    state.counters["whole_us"] = whole_us / n;
    state.counters["pass_us"] = drawing_us / n;
    state.counters["us_a_present"] = drawing_us / n / p.presents;
}

struct Case {
    const char* name;
    Terminal terminal;
};

const Case cases[] = {
    {"Symbols160x50Truecolor", {Kind::symbols, Colours::truecolor, 160, 50, 0, 0}},
    {"Symbols160x50Colours256", {Kind::symbols, Colours::c256, 160, 50, 0, 0}},
    {"Symbols160x50Colours16", {Kind::symbols, Colours::c16, 160, 50, 0, 0}},
    {"Symbols80x24Colours256", {Kind::symbols, Colours::c256, 80, 24, 0, 0}},
    // 160 x 50 cells of 8 x 16 pixels: the picture pixel for pixel; 200 x 70: twice as large.
    {"Sixel160x50", {Kind::sixel, Colours::c256, 160, 50, 8, 16}},
    {"Sixel200x70", {Kind::sixel, Colours::c256, 200, 70, 8, 16}},
    {"Kitty160x50", {Kind::kitty, Colours::c256, 160, 50, 8, 16}},
    {"Iterm2160x50", {Kind::iterm2, Colours::c256, 160, 50, 8, 16}},
};

} // namespace

int main(int argc, char** argv) {
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((std::string("BM_Pass/") + c.name).c_str(), BM_Pass,
                                     c.terminal)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
