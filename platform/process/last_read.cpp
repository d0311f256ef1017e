// The name of the file last opened to read.
#include "process/last_read.h"

#include <string>

namespace last_read {
namespace {

std::string last;

} // namespace

void note(const char* path) {
    last = path;
}

const char* name() {
    return last.c_str();
}

} // namespace last_read
