// The ends of the process that no run of the binary reaches at will: abort() (a failed
// assertion, heap damage the C library finds) and an exception nobody caught that says memory
// ran out, neither of which leaves a file being made behind; and the status a run settles on
// when an output or the run itself failed on the way.
#include "process/ending.h"
#include "process/output_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

using namespace testing_support;

namespace {

// A recording's file in the making, then the end.
void making_a_file_then(const std::filesystem::path& dir, void (*end)()) {
    ending::start();
    std::string error;
    auto file = output_file::Stream::open((dir / "run.gif").string(), error);
    if (!file || !file->write("GIF89a", 6) || std::filesystem::is_empty(dir)) std::exit(9);
    end();
}

TEST(EndingDeathTest, AbortLeavesNoFileBeingMade) {
    TempDir dir;
    EXPECT_EXIT(making_a_file_then(dir.path(), [] { std::abort(); }),
                ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(EndingDeathTest, MemoryRunningOutIsOneLineAndStatus4AndLeavesNoFileBeingMade) {
    TempDir dir;
    EXPECT_EXIT(making_a_file_then(dir.path(),
                                   [] {
                                       try {
                                           throw std::bad_alloc();
                                       } catch (...) {
                                           std::terminate(); // as for one nobody caught
                                       }
                                   }),
                ::testing::ExitedWithCode(4), "^npp-mnemo: out of memory\n$");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

struct Settling {
    const char* name;
    int given; // to exit
    bool run_failed, output_failed;
    int status; // the process's
    friend void PrintTo(const Settling& c, std::ostream* os) { *os << c.name; }
};

class SettlingDeathTest : public ::testing::TestWithParam<Settling> {};

// A step taken at the end sees the status given to exit. A normal end becomes the run's
// failure, told on the way, else an output's; any other status stays as it was given.
TEST_P(SettlingDeathTest, TheStatusIsTheWorstTold) {
    const Settling& c = GetParam();
    EXPECT_EXIT(
        {
            ending::start();
            ending::at_end([] { std::fprintf(stderr, "the step saw %d\n", ending::status()); });
            if (c.run_failed) ending::run_failed();
            if (c.output_failed) ending::output_failed();
            ending::end_run(c.given);
        },
        ::testing::ExitedWithCode(c.status), "^the step saw " + std::to_string(c.given) + "\n$");
}

INSTANTIATE_TEST_SUITE_P(Ends, SettlingDeathTest,
                         ::testing::Values(Settling{"Normal", 0, false, false, 0},
                                           Settling{"AnOutputFailed", 0, false, true, 3},
                                           Settling{"TheRunFailed", 0, true, false, 1},
                                           Settling{"BothFailed", 0, true, true, 1},
                                           Settling{"AFailedStartStays", 1, false, true, 1},
                                           Settling{"ABadOptionStays", 2, true, false, 2}),
                         [](const auto& info) { return info.param.name; });

} // namespace
