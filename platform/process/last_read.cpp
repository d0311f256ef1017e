// The name of the file last opened to read.
#include "process/last_read.h"

#include <string>

namespace last_read {
namespace {

std::string last;
unsigned long opened = 0;

} // namespace

void note(const char* path) {
    last = path;
    ++opened;
}

const char* name() {
    return last.c_str();
}

unsigned long count() {
    return opened;
}

} // namespace last_read
