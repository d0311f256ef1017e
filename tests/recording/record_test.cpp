// --record as a person meets its failures: a place that takes no file stops the run before it
// starts, a write that fails later ends it with status 3 and leaves no file, a run that fails
// leaves no recording; and where a relative name lands.
#include "support/background.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct Unwritable {
    const char* name;
    std::string path;   // under the test's directory when relative
    std::string reason; // the end of the message
    friend void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }
};

class UnwritableRecording : public ::testing::TestWithParam<Unwritable> {};

// One line naming the file and the reason, status 2, and nothing of the run: no output, no
// shot, no file left where it was asked for.
TEST_P(UnwritableRecording, StopsTheRunBeforeItStarts) {
    const Unwritable& c = GetParam();
    TempDir dir;
    dir.add_run_file("vga.drv");
    std::filesystem::create_directory(dir / "taken");
    const std::filesystem::path target =
        c.path[0] == '/' ? std::filesystem::path(c.path) : dir / c.path;
    const RunResult r =
        run_program(dir.path(), {"--headless", "--keys", "shot:s.png x", "--record", c.path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "npp-mnemo: cannot record the run: " + target.string() + ": " + c.reason + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png")) << "the run started";
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "a temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableRecording,
    ::testing::Values(Unwritable{"NoSuchDirectory", "missing/run.gif", "No such file or directory"},
                      // /proc takes no new file, whoever asks (the tests may run as root).
                      Unwritable{"DirectoryTakesNoFile", "/proc/run.gif",
                                 "No such file or directory"},
                      Unwritable{"NameOfADirectory", "taken", "Is a directory"}),
    [](const auto& info) { return info.param.name; });

// A format the recorder does not write is a bad command line: status 2 before anything runs,
// the formats it writes named, and no file under the name asked for.
TEST(Recording, AFormatNotWrittenIsRefusedBeforeTheRunStarts) {
    TempDir dir;
    dir.add_run_file("vga.drv");
    const RunResult r =
        run_program(dir.path(), {"--headless", "--keys", "shot:s.png x", "--record", "out.webm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "npp-mnemo: --record out.webm: the recorder writes .gif and .mp4 files (a "
                     "name with no extension is a GIF), not .webm\n(npp-mnemo --help lists the "
                     "options)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.webm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png")) << "the run started";
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "a temporary left";
}

// An MP4 is made up to scale 4 (2560 x 1920); above, it is refused before the run starts, as a
// file that cannot be made is, whether the MP4 module is there or not. A GIF takes up to 8.
TEST(Recording, AnMp4AboveScale4IsRefusedBeforeTheRunStarts) {
    for (const char* scale : {"5", "8"}) {
        TempDir dir;
        dir.add_run_files();
        const RunResult r =
            run_program(dir.path(), {"--record-pass", "pass.mp4", "--record-scale", scale});
        EXPECT_EQ(r.status, 2) << scale;
        EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: " + (dir / "pass.mp4").string() +
                             ": an MP4 is recorded at --record-scale 1 to 4, its frames 2560 x "
                             "1920 at the most (a GIF at 1 to 8)\n")
            << scale;
        EXPECT_EQ(names_in(dir.path()), run_files) << scale;
    }
}

// A disk that fills during the run (here a limit on the size of a file, its signal ignored so
// that the write fails instead): status 3, one line, neither the GIF nor its temporary left.
TEST(Recording, AWriteThatFailsLaterEndsTheRunWithStatus3AndNoFile) {
    TempDir dir;
    dir.add_run_files();
    const RunResult r =
        run_program(dir.path(),
                    {"-c", "trap '' XFSZ; ulimit -f 16 && exec \"$0\" \"$@\"", NPP_BINARY,
                     "--headless", "--keys", "x enter wait:30000 esc", "--record", "run.gif"},
                    "", "/bin/sh");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: " + (dir / "run.gif").string() +
                         ": File too large\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "run.gif"));
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "a temporary left";
}

struct FailedRun {
    const char* name;
    std::vector<std::string> args;
    std::string file;    // the recording asked for
    bool whole_pass_due; // --record-pass: a line says that no pass was recorded
    friend void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.name; }
};

class FailedRunRecording : public ::testing::TestWithParam<FailedRun> {};

// The program's failure path (a vga.drv it cannot read): status 1, no recording and no
// temporary of one. A pass recorded alone, which never began, says so in one line; the rest of
// standard error is the failure's own.
TEST_P(FailedRunRecording, LeavesNoFile) {
    const FailedRun& c = GetParam();
    TempDir dir;
    write_file(dir / "vga.drv", "not a driver");
    const RunResult r = run_program(dir.path(), c.args);
    EXPECT_EQ(r.status, 1);
    const std::string failure = "npp-mnemo: vga.drv: ";
    EXPECT_EQ(r.err.substr(0, failure.size()), failure) << r.err;
    const std::string no_pass = "npp-mnemo: cannot record the run: " + (dir / c.file).string() +
                                ": the run ended before a whole pass of the animation\n";
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), c.whole_pass_due ? no_pass : "") << r.err;
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"vga.drv"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailedRunRecording,
    ::testing::Values(
        FailedRun{"Gif", {"--headless", "--keys", "x", "--record", "run.gif"}, "run.gif", false},
        FailedRun{"Mp4", {"--headless", "--keys", "x", "--record", "run.mp4"}, "run.mp4", false},
        FailedRun{"PassGif", {"--record-pass", "pass.gif"}, "pass.gif", true},
        FailedRun{"PassMp4", {"--record-pass", "pass.mp4"}, "pass.mp4", true}),
    [](const auto& info) { return info.param.name; });

// A relative name is of the directory the run started in, though the program runs in its data
// directory; the file is complete when the run ends, and nothing else is left.
TEST(Recording, ARelativeNameLandsWhereTheRunStarted) {
    TempDir dir;
    add_program_files(dir / "data");
    const RunResult r = run_program(
        dir.path(), {"--data", "data", "--headless", "--keys", "x", "--record", "run.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string gif = read_file(dir / "run.gif");
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';') << "the GIF's trailer";
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "a temporary left";
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "run.gif"));
}

} // namespace
