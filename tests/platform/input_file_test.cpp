// Opening the program's input files: what is kept, what is refused and why; and the rows a
// picture's header promises against the rows its file holds.
#include "support/run.h"

#include "process/input_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace testing_support;

namespace {

// make is a plain function pointer, so the lambdas given for it cannot capture anything; the path
// to create comes as their argument. errnum holds either a system errno value or one of
// input_file's own codes, since open_regular reports both through errno.
struct Opening {
    const char* name;
    void (*make)(const std::filesystem::path&);
    int errnum; // 0: opened
    friend void PrintTo(const Opening& c, std::ostream* os) { *os << c.name; }
};

class OpenRegularTest : public ::testing::TestWithParam<Opening> {};

TEST_P(OpenRegularTest, KeepsARegularFileOnlyAndNeverWaits) {
    TempDir dir;
    const std::filesystem::path p = dir / "f";
    GetParam().make(p);
    struct stat st {};
    // Cleared so that a value left by make or an earlier call is not taken for the reason of this
    // failure.
    errno = 0;
    const int fd = input_file::open_regular(p.c_str(), st);
    if (GetParam().errnum == 0) {
        ASSERT_GE(fd, 0) << std::strerror(errno);
        // A kept descriptor must have ordinary blocking reads, whatever flags were used to open it
        // without waiting.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "left without blocking";
        // Close-on-exec keeps the descriptor from passing to a program started by exec.
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        // The caller's st is filled in for the opened file: "abc" is 3 bytes.
        EXPECT_EQ(st.st_size, 3);
        ::close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, GetParam().errnum) << input_file::reason(errno);
    }
}

// The fifo has no writer, so a plain blocking open for reading would hang the test instead of
// failing it. The device is reached through a symbolic link, so the kind that counts is the
// target's, not the link's.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenRegularTest,
    ::testing::Values(
        Opening{"RegularFile", [](const std::filesystem::path& p) { write_file(p, "abc"); }, 0},
        Opening{"Fifo", [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); },
                input_file::not_regular_file},
        Opening{
            "Device",
            [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
            input_file::not_regular_file},
        Opening{"Directory",
                [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                input_file::is_directory},
        Opening{"Missing", [](const std::filesystem::path&) {}, ENOENT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputFileReason, NamesThePortsOwnReasonsAndTheSystemsOthers) {
    EXPECT_STREQ(input_file::reason(input_file::not_regular_file), "not a regular file");
    EXPECT_STREQ(input_file::reason(input_file::is_directory), "is a directory");
    EXPECT_STREQ(input_file::reason(ENOENT), std::strerror(ENOENT));
}

// A header record of 30 bytes with these fields.
std::array<unsigned char, 30> header(std::uint32_t offset, std::uint32_t width,
                                     std::uint32_t height) {
    // Bytes not named here are zero. put stores the low byte first, as BMP files do: a width of
    // 640 (0x280) becomes 0x80, 0x02, 0, 0 at bytes 18 to 21.
    std::array<unsigned char, 30> h{'B', 'M'};
    const auto put = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) h[at + k] = static_cast<unsigned char>(v >> 8 * k);
    };
    put(10, offset);
    put(18, width);
    put(22, height);
    return h;
}

struct Layout {
    const char* name;
    std::uint32_t offset, width, height;
    long rows, row_bytes;
};

TEST(RowLayout, RowsAreFourBitsAPixelInWholeWordsAndAtMost32767) {
    // A row takes 4 * ((width + 7) / 8) bytes: 9 pixels give 4 * 2 = 8. Width and height are cut
    // to 32767 first, so the huge width gives 4 * 4096 = 16384. A height with its top bit set
    // counts as a large number, not a negative one.
    const Layout cases[] = {
        {"Screen", 118, 640, 480, 480, 320},
        {"OnePixel", 54, 1, 1, 1, 4},
        {"NinePixels", 54, 9, 2, 2, 8},
        {"NoWidth", 54, 0, 5, 5, 0},
        {"HugeWidth", 54, 0xFFFFFFFF, 3, 3, 16384},
        {"NegativeHeight", 54, 8, 0x80000000, 32767, 4},
    };
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char bytes[30];
        const auto h = header(c.offset, c.width, c.height);
        std::copy(h.begin(), h.end(), bytes);
        const input_file::RowLayout l = input_file::row_layout(bytes);
        EXPECT_EQ(l.offset, c.offset);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.row_bytes, c.row_bytes);
    }
}

TEST(RowsPresent, CountsTheWholeRowsAfterTheOffset) {
    // The fields are offset, rows and row_bytes, in that order.
    const input_file::RowLayout l{118, 480, 320};
    // Only whole rows count: 319 bytes after the offset give 0, and 320 give 1. A file smaller
    // than the offset has none, and the count stops at the promised 480 even where 1,000,000 bytes
    // could hold 3124.
    const struct {
        std::int64_t size;
        long rows;
    } cases[] = {{0, 0},
                 {118, 0},
                 {118 + 319, 0},
                 {118 + 320, 1},
                 {118 + 320 * 120 + 100, 120},
                 {118 + 320 * 480, 480},
                 {1'000'000, 480}};
    for (const auto& c : cases) EXPECT_EQ(input_file::rows_present(l, c.size), c.rows) << c.size;
    // Rows of no bytes are all there, whatever the file holds.
    EXPECT_EQ(input_file::rows_present({54, 7, 0}, 10), 7);
}

} // namespace
