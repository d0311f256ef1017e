// Drives the picture reader with arbitrary files: whatever the bytes, a call must end, stay in
// bounds and draw only on the screen.
#include "fuzz/scratch_dir.h"
#include "support/test_display.h"

#include "picture.h"
#include "platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

int started_in = -1; // the directory libFuzzer works in, where its corpus paths lead from

void start() {
    if (!testing_support::fresh_graphics_machine()) std::abort();
    started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (started_in < 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (started_in < 0) start();
    // The reader opens 58.bmp in the current directory: there for the call, and back after it.
    fuzzing::write_input("58.bmp", data, size);
    if (chdir(fuzzing::scratch_dir().c_str()) != 0) std::abort();
    // The placement the program uses, and one far off the screen.
    draw(0, -2);
    draw(-30000, 30000);
    if (fchdir(started_in) != 0) std::abort();
    return 0;
}
