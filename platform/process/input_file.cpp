// Opening the program's input files without waiting.
#include "process/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace input_file {

const char* reason(int errnum) {
    switch (errnum) {
    case not_regular_file:
        return "not a regular file";
    case is_directory:
        return "is a directory";
    default:
        return std::strerror(errnum);
    }
}

int open_regular(const char* path, struct stat& st) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer, and some devices wait too.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int refused = 0;
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode))
        refused = is_directory;
    else if (known && !S_ISREG(st.st_mode))
        refused = not_regular_file;
    else if (const int flags = known ? ::fcntl(fd, F_GETFL) : -1;
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = errno; // of fstat or fcntl
    if (refused != 0) {
        ::close(fd);
        errno = refused;
        return -1;
    }
    return fd;
}

} // namespace input_file
