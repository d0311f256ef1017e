// The program's standard output caught natively: stdout replaced by a stream of the C
// library's own whose writes go to the emulated console.
#include "pc/console.h"

#include <cstdio>
#include <string_view>

namespace {

ssize_t write_stdout(void* /*unused*/, const char* data, size_t size) {
    console::standard_output(std::string_view(data, size));
    return static_cast<ssize_t>(size);
}

} // namespace

namespace console {

void catch_standard_output() {
    cookie_io_functions_t io{};
    io.write = write_stdout;
    FILE* f = fopencookie(nullptr, "w", io);
    if (!f) return; // then the program's output goes to the host terminal as it is
    std::setvbuf(f, nullptr, _IONBF, 0); // the console is unbuffered: output shows at once
    stdout = f;
}

} // namespace console
