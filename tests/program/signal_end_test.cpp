// The run ended by a signal from outside: with the signal's own status, a recording finished
// whole, and no file half made left behind, whichever signal it is; a signal ignored when the
// run began stays ignored.
#include "support/background.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <thread>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Signal {
    const char* name;
    int number;
    friend void PrintTo(const Signal& c, std::ostream* os) { *os << c.name; }
};

// Every signal whose default action ends the process, but the faults.
const std::vector<Signal> ending_signals = {
    {"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT}, {"SIGABRT", SIGABRT},
    {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},     {"SIGPIPE", SIGPIPE}, {"SIGALRM", SIGALRM},
    {"SIGTERM", SIGTERM},     {"SIGSTKFLT", SIGSTKFLT}, {"SIGXCPU", SIGXCPU}, {"SIGXFSZ", SIGXFSZ},
    {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},     {"SIGIO", SIGIO},     {"SIGPWR", SIGPWR},
    {"SIGRTMIN", SIGRTMIN},   {"SIGRTMAX", SIGRTMAX}};

// A directory with the program's files.
struct Scene {
    Scene() { dir.add_run_files(); }
    TempDir dir;
};

// A file of the run's making is being written in dir: a temporary there holds bytes.
bool being_written(const fs::path& dir) {
    std::error_code ec;
    for (const std::string& name : hidden_names(dir))
        if (fs::file_size(dir / name, ec) > 0 && !ec) return true;
    return false;
}

// Passes of the animation for ever, in the program's time.
const std::vector<std::string> recording_for_ever = {
    "--headless", "--keys", "x enter wait:100000000 esc", "--record", "run.gif"};

// The menu, then the same dump again and again.
std::string dumps(int count) {
    std::string keys = "x";
    for (int n = 0; n < count; ++n) keys += " dump:d.txt";
    return keys;
}

class RecordingSignal : public ::testing::TestWithParam<Signal> {};

// In the middle of a recording: the GIF finished whole, as the run had it so far, and nothing
// else left; the status is the signal's.
TEST_P(RecordingSignal, EndsTheRunWithAWholeGifAndNoTemporary) {
    Scene s;
    Background run({s.dir.path(), recording_for_ever});
    ASSERT_TRUE(eventually([&] { return being_written(s.dir.path()); }));
    run.signal(GetParam().number);
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 128 + GetParam().number) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(names_in(s.dir.path()),
              (std::set<std::string>{"191.bmp", "58.bmp", "run.gif", "vga.drv"}));
    EXPECT_TRUE(whole_gif(read_file(s.dir / "run.gif")));
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordingSignal, ::testing::ValuesIn(ending_signals),
                         [](const auto& info) { return info.param.name; });

class DumpSignal : public ::testing::TestWithParam<Signal> {};

// Caught, stopped, while a dump is being written under its temporary name: the signal then
// leaves no temporary, and the dump is there whole or not at all.
TEST_P(DumpSignal, WhileADumpIsWrittenLeavesNoTemporary) {
    Scene s;
    Background run({s.dir.path(), {"--headless", "--keys", dumps(5000)}});
    ASSERT_TRUE(eventually([&] { return fs::exists(s.dir / "d.txt"); }));
    bool caught = false;
    for (int tries = 0; tries < 2000 && !caught; ++tries) {
        ASSERT_TRUE(run.stop()) << "the run ended before a dump was caught";
        caught = !hidden_names(s.dir.path()).empty();
        if (caught) break;
        run.resume();
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // a moment to go on
    }
    ASSERT_TRUE(caught);
    run.signal(GetParam().number);
    run.resume();
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 128 + GetParam().number) << r.err;
    EXPECT_EQ(hidden_names(s.dir.path()), std::vector<std::string>{});
    if (fs::exists(s.dir / "d.txt")) {
        EXPECT_EQ(fs::file_size(s.dir / "d.txt"), 17u + 480 * 641) << "a dump in part";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, DumpSignal, ::testing::ValuesIn(ending_signals),
                         [](const auto& info) { return info.param.name; });

struct Ignored {
    const char* name;
    std::vector<std::string> args;
    bool records;
    friend void PrintTo(const Ignored& c, std::ostream* os) { *os << c.name; }
};

class IgnoredSignals : public ::testing::TestWithParam<Ignored> {};

// Started with SIGINT and SIGTERM ignored (a background job of a script), the run ignores them:
// a signal that ends it comes after them, and is the one it ends with. Real-time signals come
// after the others when several wait, so SIGRTMIN cannot overtake them.
TEST_P(IgnoredSignals, StayIgnored) {
    Scene s;
    Background run({s.dir.path(), GetParam().args, {}, {SIGINT, SIGTERM}});
    ASSERT_TRUE(eventually([&] { return being_written(s.dir.path()); }));
    run.signal(SIGINT);
    run.signal(SIGTERM);
    run.signal(SIGRTMIN);
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 128 + SIGRTMIN) << r.err;
    EXPECT_EQ(hidden_names(s.dir.path()), std::vector<std::string>{});
    if (GetParam().records) {
        EXPECT_TRUE(whole_gif(read_file(s.dir / "run.gif")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, IgnoredSignals,
    ::testing::Values(Ignored{"Recording", recording_for_ever, true},
                      Ignored{"Dumping", {"--headless", "--keys", dumps(10000)}, false}),
    [](const auto& info) { return info.param.name; });

} // namespace
