// Writing every byte.
#include "process/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace write_all {

int to(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        // The system may take only part: of 10 bytes with 4 taken, the next call offers the 6 from
        // bytes + 4.
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // What earlier passes wrote stays in fd, and the caller is not told how much.
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace write_all
