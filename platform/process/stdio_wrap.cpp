// The C library's fopen, fseek, fclose and strerror as the program calls them. The program
// opens its pictures itself with fopen; it is linked with -Wl,--wrap= each of them so that its
// calls come here first, and:
//  - a read-only open is made without blocking and kept for a regular file only: a FIFO or a
//    device named like a picture is refused at once, as a missing file is, where fopen would
//    wait for ever for a writer;
//  - strerror names the port's own reasons for such a refusal;
//  - a picture whose data ends before the header's last row is reported when it is closed, if
//    the reader met the end of the file (a seek clears the stream's end-of-file mark, so it is
//    looked at before each seek too): the reader draws what lies past the end as white, as the
//    original did, and one line on standard error says how much of the picture the file held.
#include "process/input_file.h"
#include "process/program_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The names the linker gives the wrapped functions and the originals behind them.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
FILE* __real_fopen(const char* path, const char* mode);
int __real_fseek(FILE* f, long offset, int whence);
int __real_fclose(FILE* f);
char* __real_strerror(int errnum);
FILE* __wrap_fopen(const char* path, const char* mode);
int __wrap_fseek(FILE* f, long offset, int whence);
int __wrap_fclose(FILE* f);
char* __wrap_strerror(int errnum);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

// A picture being read: what its header says of its rows, and whether a read has met the end
// of the file.
struct OpenPicture {
    FILE* stream;
    std::string name;
    input_file::RowLayout layout;
    bool met_end = false;
};

// Never destroyed: a stream may still be closed while the process winds down.
std::vector<OpenPicture>& open_pictures() {
    static auto* pictures = new std::vector<OpenPicture>;
    return *pictures;
}

std::vector<OpenPicture>::iterator open_picture(FILE* f) {
    std::vector<OpenPicture>& pictures = open_pictures();
    return std::find_if(pictures.begin(), pictures.end(),
                        [f](const OpenPicture& p) { return p.stream == f; });
}

// The program's binary reads are its pictures, named *.bmp; a file too short for the header
// record is left to the reader, which says so itself.
void note_picture(FILE* f, const char* path, const char* mode, int fd) {
    const std::size_t n = std::strlen(path);
    if (std::strcmp(mode, "rb") != 0 || n < 4 || strcasecmp(path + n - 4, ".bmp") != 0) return;
    unsigned char header[30];
    if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return;
    open_pictures().push_back({f, path, input_file::row_layout(header)});
}

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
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
    note_picture(f, path, mode, fd);
    return f;
}

int __wrap_fseek(FILE* f, long offset, int whence) {
    if (const auto p = open_picture(f); p != open_pictures().end() && std::feof(f))
        p->met_end = true;
    return __real_fseek(f, offset, whence);
}

int __wrap_fclose(FILE* f) {
    if (const auto p = open_picture(f); p != open_pictures().end()) {
        struct stat st {};
        if ((p->met_end || std::feof(f)) && ::fstat(::fileno(f), &st) == 0) {
            const long rows = input_file::rows_present(p->layout, st.st_size);
            if (rows < p->layout.rows)
                std::fprintf(stderr, "%s: %s: ends after %ld of %ld rows\n", host::program_name,
                             p->name.c_str(), rows, p->layout.rows);
        }
        open_pictures().erase(p);
    }
    return __real_fclose(f);
}

char* __wrap_strerror(int errnum) {
    if (errnum == input_file::not_regular_file || errnum == input_file::is_directory)
        return const_cast<char*>(input_file::reason(errnum)); // never written to by the caller
    return __real_strerror(errnum);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
