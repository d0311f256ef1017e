// The program's fopen on the page: linked with -Wl,--wrap=fopen, its calls come here first and
// go on to the C library's, and a file opened for reading has its name noted.
#include "process/last_read.h"

#include <cstdio>

// The names the linker gives the wrapped function and the original behind it.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
FILE* __wrap_fopen(const char* path, const char* mode);
}

FILE* __wrap_fopen(const char* path, const char* mode) {
    FILE* f = __real_fopen(path, mode);
    if (f && mode && mode[0] == 'r') last_read::note(path);
    return f;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
