// Linked with --wrap=malloc and --wrap=free into a build of the program, so that the tests can
// watch what it does that no wait shows. Its own allocations (the marker image): with
// NPP_TEST_MALLOC=fail every one fails; with NPP_TEST_MALLOC=count the most blocks held at
// once, and those held at the end, are written to standard error when the process ends. Its
// last graphics screen: with NPP_TEST_DUMP_AT_FREE set to a path, the screen is dumped there at
// every free, the last of which releases the marker image just before graphics are closed.
#include "pc/machine.h"
#include "video/render.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fstream>

extern "C" void* __real_malloc(std::size_t);
extern "C" void __real_free(void*);

namespace {

int live = 0, most = 0;

const char* mode() {
    const char* m = std::getenv("NPP_TEST_MALLOC");
    return m ? m : "";
}

void report() {
    std::fprintf(stderr, "malloc: most %d held %d\n", most, live);
}

} // namespace

extern "C" void* __wrap_malloc(std::size_t n) {
    if (std::strcmp(mode(), "fail") == 0) return nullptr;
    static const bool registered = (std::atexit(report), true);
    (void)registered;
    void* p = __real_malloc(n);
    if (p && ++live > most) most = live;
    return p;
}

extern "C" void __wrap_free(void* p) {
    if (const char* path = std::getenv("NPP_TEST_DUMP_AT_FREE"))
        std::ofstream(path) << render::dump(pc::machine.video);
    if (p) --live;
    __real_free(p);
}
