// The port's lines on standard error, each written whole, and the failures that end the run.
#include "process/report.h"

#include "process/ending.h"
#include "process/program_name.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace report {
namespace {

// The line made first and written at once, so that lines told from two threads never mix. A
// short one needs no memory, which may be what ran out.
void tell(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    char small[256];
    const int made = std::snprintf(small, sizeof small, "%s: ", host::program_name);
    const int told = std::vsnprintf(small + made, sizeof small - made, format, args);
    if (told >= 0 && made + told + 1 < static_cast<int>(sizeof small)) {
        small[made + told] = '\n';
        std::fwrite(small, 1, made + told + 1, stderr);
    } else if (told >= 0) {
        std::string line(made + told + 1, '\0');
        std::snprintf(line.data(), line.size(), "%s: ", host::program_name);
        std::vsnprintf(line.data() + made, line.size() - made, format, again);
        line.back() = '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    va_end(again);
}

} // namespace

void warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    tell(format, args);
    va_end(args);
}

void fail(int status, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    tell(format, args);
    va_end(args);
    ending::end_run(status);
}

} // namespace report
