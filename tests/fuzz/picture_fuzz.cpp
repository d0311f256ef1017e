// Drives the picture reader with arbitrary files: whatever the bytes, a call must end, stay in
// bounds and draw only on the screen.
#include "support/test_display.h"

#include "picture.h"
#include "platform.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool ready = false;

void start() {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    char dir[] = "/tmp/npp-mnemo-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    ready = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!ready) start();
    FILE* f = std::fopen("58.bmp", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // The placement the program uses, and one far off the screen.
    draw(0, -2);
    draw(-30000, 30000);
    return 0;
}
