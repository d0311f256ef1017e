// What recording a run as a GIF costs, headless: a frame of one animation step, a frame of the
// whole screen, a text page, and one whole pass of the animation recorded as the program draws
// it, against the same pass unrecorded. The file's size is a counter of the pass.
#include "support/pass_display.h"
#include "support/test_display.h"

#include "animation.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "picture.h"
#include "platform.h"
#include "recording/recorder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::string gif_path = "/tmp/npp-mnemo-bench-" + std::to_string(getpid()) + ".gif";

std::unique_ptr<recorder::Recorder> open_recorder() {
    std::string error;
    auto r = recorder::Recorder::open({gif_path, true}, error);
    if (!r) std::abort();
    return r;
}

void start_graphics() {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    std::filesystem::current_path(NPP_RUN_DIR);
}

// One pass: the diagram drawn, 404 steps lit and put out, the key read back from the buffer;
// each wait samples the screen into the recorder, when there is one.
void run_pass(recorder::Recorder* recorder) {
    const std::int64_t end = testing_support::run_pass(
        [recorder](std::int64_t t) {
            if (recorder && !recorder->sample(t)) std::abort();
        },
        [] {
            draw1(5, -2);
            flow();
            getch();
        });
    if (recorder && !recorder->finish(end)) std::abort();
}

void BM_PassUnrecorded(benchmark::State& state) {
    start_graphics();
    for (auto _ : state) run_pass(nullptr);
}
BENCHMARK(BM_PassUnrecorded)->Unit(benchmark::kMillisecond);

void BM_PassRecorded(benchmark::State& state) {
    start_graphics();
    for (auto _ : state) {
        auto r = open_recorder();
        run_pass(r.get());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(gif_path));
    std::filesystem::remove(gif_path);
}
BENCHMARK(BM_PassRecorded)->Unit(benchmark::kMillisecond);

// A step of the animation: a dash lit where the last one is put out, 150 ms later.
void BM_FrameOfAStep(benchmark::State& state) {
    start_graphics();
    draw1(5, -2);
    auto r = open_recorder();
    vga::Adapter& a = pc::machine.video;
    std::int64_t t = 0;
    int i = 0;
    for (auto _ : state) {
        const int y = 150 + (i % 10) * 10;
        for (int k = 0; k <= 10; ++k) a.pixel(144, y + k) = (i & 1) ? 10 : 15;
        a.touch_pixels(144, y, 144, y + 10);
        if (!r->sample(t += 150'000)) std::abort();
        ++i;
    }
    r->finish(t);
    std::filesystem::remove(gif_path);
}
BENCHMARK(BM_FrameOfAStep)->Unit(benchmark::kMicrosecond);

// The whole screen changed: the menu and the diagram by turns.
void BM_FrameOfTheWholeScreen(benchmark::State& state) {
    start_graphics();
    draw(0, -2);
    const auto menu = pc::machine.video.pixels;
    draw1(5, -2);
    const auto diagram = pc::machine.video.pixels;
    auto r = open_recorder();
    std::int64_t t = 0;
    int i = 0;
    for (auto _ : state) {
        pc::machine.video.pixels = (i++ & 1) ? menu : diagram;
        pc::machine.video.touch_pixels(0, 0, vga::width - 1, vga::height - 1);
        if (!r->sample(t += 500'000)) std::abort();
    }
    r->finish(t);
    std::filesystem::remove(gif_path);
}
BENCHMARK(BM_FrameOfTheWholeScreen)->Unit(benchmark::kMicrosecond);

// A text page, drawn whole: scaled to 640 x 480, with its own colour table.
void BM_FrameOfATextPage(benchmark::State& state) {
    start_graphics();
    vga::Adapter& a = pc::machine.video;
    a.set_text_mode(3);
    for (int row = 0; row < vga::rows; ++row)
        for (int col = 0; col < vga::columns; ++col)
            a.cell(row, col) = {static_cast<std::uint8_t>('A' + (row + col) % 26),
                                static_cast<std::uint8_t>(row % 2 ? 0x03 : 0x82)};
    auto r = open_recorder();
    std::int64_t t = 0;
    int i = 0;
    for (auto _ : state) {
        a.cell(0, 0).ch = static_cast<std::uint8_t>('a' + i++ % 26);
        a.set_graphics_mode(); // the whole page drawn afresh each time
        if (!r->sample(t += 10'000)) std::abort();
        a.mode = vga::Mode::text;
        if (!r->sample(t += 10'000)) std::abort();
    }
    state.SetItemsProcessed(state.iterations());
    r->finish(t);
    std::filesystem::remove(gif_path);
}
BENCHMARK(BM_FrameOfATextPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
