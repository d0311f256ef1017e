// The C library's fopen and strerror as the program calls them. The program opens its pictures
// itself with fopen; it is linked with -Wl,--wrap= each of them so that its calls come here
// first, and:
//  - a read-only open is made without blocking and kept for a regular file only: a FIFO or a
//    device named like a picture is refused at once, as a missing file is, where fopen would
//    wait for ever for a writer;
//  - the stream takes no lock at each getc: only the program's thread reads it, and the
//    process has other threads (the signal watch), which would have every byte of a picture
//    locked and unlocked;
//  - strerror names the port's own reasons for such a refusal;
//  - a file opened for reading has its name noted (last_read.h).
#include "process/input_file.h"
#include "process/last_read.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The names the linker gives the wrapped functions and the originals behind them.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
char* __real_strerror(int errnum);
FILE* __wrap_fopen(const char* path, const char* mode);
char* __wrap_strerror(int errnum);
}

FILE* __wrap_fopen(const char* path, const char* mode) {
    if (!path || !mode || mode[0] != 'r' || std::strchr(mode, '+')) return __real_fopen(path, mode);
    struct stat st {};
    const int fd = input_file::open_regular(path, st);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, mode);
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    __fsetlocking(f, FSETLOCKING_BYCALLER);
    last_read::note(path);
    return f;
}

char* __wrap_strerror(int errnum) {
    if (errnum == input_file::not_regular_file || errnum == input_file::is_directory)
        return const_cast<char*>(input_file::reason(errnum)); // never written to by the caller
    return __real_strerror(errnum);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
