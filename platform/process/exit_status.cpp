// The end of the process: standard output flushed and checked, and a normal end that left an
// output unwritten turned into status 3.
#include "process/exit_status.h"

#include "process/program_name.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define NPP_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NPP_LEAK_CHECK 1
#endif
#endif
#ifdef NPP_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace exit_status {
namespace {

bool an_output_failed = false;
// Standard output as the process got it: the console later takes `stdout` for the program's
// own output, which reaches the terminal through its own path.
FILE* standard_output = nullptr;

// What was printed on standard output is out, or the reason is on standard error.
bool flushed(FILE* f) {
    errno = 0;
    if (std::fflush(f) == 0 && !std::ferror(f)) return true;
    const int number = errno;
    std::fprintf(stderr, "%s: write error%s%s\n", host::program_name, number ? ": " : "",
                 number ? std::strerror(number) : "");
    return false;
}

void settle(int status, void* /*unused*/) {
    int settled = status;
    if (standard_output && !flushed(standard_output))
        settled = failed_start;
    else if (status == normal && an_output_failed)
        settled = output_not_written;
    if (settled == status) return;
    // Another status than exit was given: the process ends here, the handlers installed before
    // this one left out (the leak check is one of them, when there is one).
    std::fflush(nullptr);
#ifdef NPP_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(settled);
}

} // namespace

void output_failed() {
    an_output_failed = true;
}

void settle_at_exit() {
    standard_output = stdout;
    on_exit(settle, nullptr);
}

} // namespace exit_status
