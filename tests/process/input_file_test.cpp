// Opening the program's input files: what is kept, what is refused and why.
#include "support/run.h"

#include "process/input_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace testing_support;

namespace {

// Makes one kind of thing at a fresh path, opens it with input_file::open_regular and compares
// what comes back with the row. A row pairs a maker with the errno it should lead to, so one test
// body covers both the opened file and the refusals. A last test checks the words reason gives for
// such numbers.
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
    // Cleared so that a value left over from the maker cannot pass for the one open_regular sets.
    errno = 0;
    const int fd = input_file::open_regular(p.c_str(), st);
    if (GetParam().errnum == 0) {
        ASSERT_GE(fd, 0) << std::strerror(errno);
        // Blocking mode is a status flag, read with F_GETFL; close-on-exec belongs to the
        // descriptor and needs F_GETFD.
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "left without blocking";
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        // The maker wrote "abc", so 3 shows that st was filled in; untouched it would still hold
        // 0.
        EXPECT_EQ(st.st_size, 3);
        ::close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, GetParam().errnum) << input_file::reason(errno);
    }
}

// The FIFO has no writer, so a plain blocking open for reading would hang here.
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

} // namespace
