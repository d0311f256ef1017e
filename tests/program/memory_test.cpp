// A run that meets the end of its memory (a limit on its address space, as ulimit -v sets):
// one plain line and its own status, never an abort, also in the MP4's encoder.
#include "support/background.h"
#include "support/run.h"
#include "support/sanitizer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <sstream>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Whether the program crashes under the limit whatever it is asked: --version, which does
// nothing but print, crashes there too.
bool crashes_before_main(rlim_t limit) {
    TempDir dir;
    Background run({dir.path(), {"--version"}, {{RLIMIT_AS, limit}}});
    const RunResult r = run.wait();
    return r.status == 128 + SIGSEGV && r.out.empty();
}

// From a limit at which the program cannot even be loaded up to one at which the recorded run
// has all it needs, step by step: at each the run ends as it would, or with an output it had
// not the memory for named (status 3), or with the line that memory ran out and status 4,
// leaving no file half written; or it never starts, the dynamic loader or a library's own
// start failing before the program's first instruction. Memory runs out at one limit at least.
TEST(OutOfMemory, EndsTheRunWithOneLineAndStatus4AtAnyLimit) {
    if (address_sanitizer) GTEST_SKIP() << "AddressSanitizer takes more address space than that";
    TempDir dir;
    dir.add_run_files();
    const std::vector<std::string> args = {
        "--headless", "--keys", "x shot:menu.png enter wait:3000 esc", "--record", "run.gif"};
    constexpr rlim_t step = 512 * 1024;
    int ran_out = 0;
    bool whole = false;
    for (rlim_t limit = 8 * 1024 * 1024; !whole && limit < rlim_t{1} << 30; limit += step) {
        Background run({dir.path(), args, {{RLIMIT_AS, limit}}});
        const RunResult r = run.wait();
        const std::string at = "at " + std::to_string(limit / 1024) + " KiB: ";
        if (r.status == 127) {
            EXPECT_NE(r.err.find("error while loading shared libraries"), std::string::npos)
                << at << r.err;
        } else if (r.status == 128 + SIGSEGV && r.err.empty() && crashes_before_main(limit)) {
            // A library's constructor (pixman's, which cairo brings in) that meets the limit
            // crashes as the libraries are started, before the program's first instruction.
        } else if (r.status == 4) {
            EXPECT_EQ(r.err, "npp-mnemo: out of memory\n") << at;
            ++ran_out;
        } else if (r.status == 3) {
            // An output that memory was short for (the PNG encoder's own), each named.
            std::istringstream lines(r.err);
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(
                    line.rfind("npp-mnemo: " + dir.path().string() + "/", 0) == 0 ||
                    line.rfind("npp-mnemo: cannot record the run: " + dir.path().string() + "/",
                               0) == 0)
                    << at << line;
        } else {
            EXPECT_EQ(r.status, 0) << at << r.err;
            whole = r.status == 0;
        }
        EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << at;
        EXPECT_FALSE(fs::exists(dir / "run.gif.part")) << at;
        fs::remove(dir / "run.gif");
        fs::remove(dir / "menu.png");
        if (HasFailure()) break;
    }
    EXPECT_TRUE(whole) << "the run never had memory enough";
    EXPECT_GT(ran_out, 0) << "memory never ran out";
}

// The same for an MP4 at scale 4, where the encoder needs the most: at each limit the run
// records its file, or ends with the one line and status 4 (libx264's own line about the
// malloc that failed never seen), or is refused before it starts because the loader could not
// map the module's libraries (its reason given, status 2), or never starts.
TEST(OutOfMemory, AnMp4EndsWithOneLineAndStatus4AtAnyLimit) {
    if (address_sanitizer) GTEST_SKIP() << "AddressSanitizer takes more address space than that";
    TempDir dir;
    dir.add_run_files();
    const std::vector<std::string> args = {
        "--headless", "--keys", "x wait:1000 esc", "--record", "run.mp4", "--record-scale", "4"};
    const std::string refused =
        "npp-mnemo: cannot record the run: " + (dir / "run.mp4").string() + ": an MP4 needs ";
    constexpr rlim_t step = 16 * 1024 * 1024;
    int ran_out = 0;
    bool whole = false;
    for (rlim_t limit = 64 * 1024 * 1024; !whole && limit < rlim_t{1} << 30; limit += step) {
        Background run({dir.path(), args, {{RLIMIT_AS, limit}}});
        const RunResult r = run.wait();
        const std::string at = "at " + std::to_string(limit / 1024 / 1024) + " MiB: ";
        EXPECT_EQ(r.err.find("x264 ["), std::string::npos) << at << r.err;
        if (r.status == 127) {
            EXPECT_NE(r.err.find("error while loading shared libraries"), std::string::npos)
                << at << r.err;
        } else if (r.status == 128 + SIGSEGV && r.err.empty() && crashes_before_main(limit)) {
        } else if (r.status == 2) {
            EXPECT_EQ(r.err.rfind(refused, 0), 0u) << at << r.err;
            EXPECT_NE(r.err.find(": failed to map segment from shared object\n"), std::string::npos)
                << at << r.err;
        } else if (r.status == 4) {
            EXPECT_EQ(r.err, "npp-mnemo: out of memory\n") << at;
            ++ran_out;
        } else {
            EXPECT_EQ(r.status, 0) << at << r.err;
            EXPECT_EQ(r.err, "") << at;
            whole = r.status == 0 && fs::exists(dir / "run.mp4");
        }
        EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << at;
        fs::remove(dir / "run.mp4");
        if (HasFailure()) break;
    }
    EXPECT_TRUE(whole) << "the run never had memory enough";
    EXPECT_GT(ran_out, 0) << "memory never ran out in the encoder";
}

// --help names the status among the others.
TEST(OutOfMemory, ItsStatusIsInTheHelp) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--help"});
    EXPECT_NE(r.out.find("\nExit status:\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n  4     memory ran out: the run ended there\n"), std::string::npos)
        << r.out;
}

} // namespace
