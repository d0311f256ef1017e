// The program's standard output caught in the page: the runtime's stdout is fixed, and the
// page's runtime hands what is written to it to npp_web_standard_output a byte at a time,
// undecoded (web_display.js).
#include "pc/console.h"

#include <emscripten.h>

#include <cstdio>
#include <string_view>

namespace console {

void catch_standard_output() {
    std::setvbuf(stdout, nullptr, _IONBF, 0); // the console is unbuffered: output shows at once
}

} // namespace console

// The program's standard output, a byte at a time, from the page's runtime.
extern "C" EMSCRIPTEN_KEEPALIVE void npp_web_standard_output(int byte) {
    const char c = static_cast<char>(byte);
    console::standard_output(std::string_view(&c, 1));
}
