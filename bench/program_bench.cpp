// What the program's own work costs on the emulated screen: drawing a picture from a warm file
// cache, a hostile picture header, and a whole menu preparation.
#include "support/test_display.h"

#include "control.h"
#include "picture.h"
#include "platform.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

void start_graphics() {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    std::filesystem::current_path(NPP_RUN_DIR);
}

void BM_DrawDiagram(benchmark::State& state) {
    start_graphics();
    for (auto _ : state) draw1(5, -2);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DrawDiagram)->Unit(benchmark::kMillisecond);

// A header that claims 32767 x 32767 pixels and a file that holds a few bytes.
void BM_DrawHostileHeader(benchmark::State& state) {
    start_graphics();
    char dir[] = "/tmp/npp-mnemo-bench-XXXXXX";
    if (!mkdtemp(dir)) return;
    std::filesystem::current_path(dir);
    unsigned char header[54] = {'B', 'M'};
    header[10] = 54;
    header[14] = 40;
    header[18] = 0xFF, header[19] = 0x7F; // width 32767
    header[22] = 0xFF, header[23] = 0x7F; // height 32767
    header[26] = 1;
    header[28] = 4;
    FILE* f = std::fopen("58.bmp", "wb");
    std::fwrite(header, 1, sizeof header, f);
    std::fclose(f);
    for (auto _ : state) draw(0, -2);
    std::filesystem::current_path(NPP_RUN_DIR);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawHostileHeader)->Unit(benchmark::kMillisecond);

// The background, the marker image cut out of it, the three bars and their labels.
void BM_MenuPreparation(benchmark::State& state) {
    start_graphics();
    for (auto _ : state) {
        Pidgotovka();
        setfillstyle(1, 7);
        setcolor(2);
        for (int top = 125; top <= 325; top += 100) {
            bar3d(225, top, 377, top + 45, 0, 0);
            outtextxy(230, top + 20, "label");
        }
    }
    std::free(saucer);
    saucer = nullptr;
}
BENCHMARK(BM_MenuPreparation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
