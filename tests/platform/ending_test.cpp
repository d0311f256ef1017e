// The ends of the process that no run of the binary reaches at will: abort() (a failed
// assertion, heap damage the C library finds) and an exception nobody caught that says memory
// ran out. Neither leaves a file being made behind.
#include "process/ending.h"
#include "process/output_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>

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

} // namespace
