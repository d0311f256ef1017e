// Throughput of the drawing operations that the program leans on: putpixel (the pictures are
// drawn a pixel at a time), line (the flow animation) and getimage/putimage (the menu markers).
#include "pc/display.h"
#include "pc/machine.h"
#include "platform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Nothing to show and no one typing: only initgraph needs a display.
class NoDisplay final : public host::Display {
  public:
    bool detect() override { return true; }
    void open() override { open_ = true; }
    bool is_open() const override { return open_; }
    std::int64_t now() override { return 0; }
    bool wait_for_key() override { return true; }
    void wait_until(std::int64_t) override {}

  private:
    bool open_ = false;
};

bool start_graphics(benchmark::State& state) {
    static const bool installed = [] {
        host::use_display(std::make_unique<NoDisplay>());
        return true;
    }();
    (void)installed;
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, NPP_RUN_DIR);
    if (graphresult() != 0) {
        state.SkipWithError("graphics did not start: vga.drv missing from the run directory?");
        return false;
    }
    return true;
}

// The whole 640 x 480 screen, one putpixel a pixel, as the pictures are drawn.
void BM_PutpixelWholeScreen(benchmark::State& state) {
    if (!start_graphics(state)) return;
    int frame = 0;
    for (auto _ : state) {
        for (int y = 0; y < vga::height; ++y)
            for (int x = 0; x < vga::width; ++x) putpixel(x, y, (x + y + frame) & 15);
        ++frame;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * vga::width * vga::height);
}
BENCHMARK(BM_PutpixelWholeScreen)->Unit(benchmark::kMicrosecond);

enum LineKind { level, upright, sloped };

// Lines across the screen: items are pixels drawn.
void BM_Line(benchmark::State& state) {
    if (!start_graphics(state)) return;
    const auto kind = static_cast<LineKind>(state.range(0));
    long pixels = 0;
    int i = 0;
    for (auto _ : state) {
        setcolor(i & 15);
        switch (kind) {
        case level:
            line(0, i % vga::height, vga::width - 1, i % vga::height);
            pixels += vga::width;
            break;
        case upright:
            line(i % vga::width, 0, i % vga::width, vga::height - 1);
            pixels += vga::height;
            break;
        case sloped: // from the top edge to the bottom one, shifted along
            line(i % vga::width, 0, vga::width - 1 - i % vga::width, vga::height - 1);
            pixels += std::max(vga::height, std::abs(vga::width - 1 - 2 * (i % vga::width)) + 1);
            break;
        }
        ++i;
    }
    state.SetItemsProcessed(pixels);
    state.SetLabel(kind == level ? "level" : kind == upright ? "upright" : "sloped");
}
BENCHMARK(BM_Line)->Arg(level)->Arg(upright)->Arg(sloped);

// A square image of side state.range(0): the menu's marker is 61 x 61.
void BM_Getimage(benchmark::State& state) {
    if (!start_graphics(state)) return;
    const int side = static_cast<int>(state.range(0));
    std::vector<unsigned char> image(imagesize(0, 0, side - 1, side - 1));
    for (auto _ : state) {
        getimage(140, 100, 140 + side - 1, 100 + side - 1, image.data());
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_Getimage)->Arg(61)->Arg(200);

void BM_Putimage(benchmark::State& state) {
    if (!start_graphics(state)) return;
    const int side = static_cast<int>(state.range(0));
    const int op = static_cast<int>(state.range(1));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) putpixel(140 + x, 100 + y, (x * y) & 15);
    std::vector<unsigned char> image(imagesize(0, 0, side - 1, side - 1));
    getimage(140, 100, 140 + side - 1, 100 + side - 1, image.data());
    for (auto _ : state) {
        putimage(300, 200, image.data(), op);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetLabel(op == XOR_PUT ? "XOR" : "copy");
}
BENCHMARK(BM_Putimage)->Args({61, XOR_PUT})->Args({61, COPY_PUT})->Args({200, XOR_PUT});

} // namespace

BENCHMARK_MAIN();
