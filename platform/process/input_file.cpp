// Opening the program's input files without waiting, and the rows of a picture's header.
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

RowLayout row_layout(const unsigned char (&header)[30]) {
    const auto u32 = [&](int at) {
        return std::uint32_t{header[at]} | std::uint32_t{header[at + 1]} << 8 |
               std::uint32_t{header[at + 2]} << 16 | std::uint32_t{header[at + 3]} << 24;
    };
    constexpr std::uint32_t limit = 32767;
    const std::uint32_t width = u32(18) < limit ? u32(18) : limit;
    const std::uint32_t height = u32(22) < limit ? u32(22) : limit;
    // Four bits a pixel, each row a whole number of 32-bit words.
    return {u32(10), static_cast<long>(height), static_cast<long>(4 * ((width + 7) / 8))};
}

long rows_present(const RowLayout& layout, std::int64_t file_size) {
    if (layout.row_bytes == 0) return layout.rows; // rows of no bytes are never cut short
    if (file_size <= layout.offset) return 0;
    const std::int64_t rows = (file_size - layout.offset) / layout.row_bytes;
    return rows < layout.rows ? static_cast<long>(rows) : layout.rows;
}

} // namespace input_file
