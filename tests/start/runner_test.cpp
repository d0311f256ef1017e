// The headless runner as a person calls it: refused command lines, --help, the end of the key
// list, and the files that dump: and shot: leave, read back.
#include "support/png_file.h"
#include "support/run.h"

#include "start/recorded_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

const std::string failure_texts = "Помилка графiчного режиму типу:Device driver file not found "
                                  "(vga.drv)\nНатиснiть будь-яку клавiшу для виходу";

bool empty_directory(const std::filesystem::path& dir) {
    return std::filesystem::is_empty(dir);
}

struct BadLine {
    const char* name;
    std::vector<std::string> args;
    std::string err; // the whole of standard error, DIR for the directory the run started in
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

// Run where vga.drv is nowhere: had the program run, it would have printed its start-up
// failure, and the dump in the list would have been written.
TEST_P(BadCommandLine, IsNamedOnStandardErrorWithStatus2AndNothingRuns) {
    const BadLine& c = GetParam();
    TempDir dir;
    const RunResult r = run_program(dir.path(), c.args, "", binary_alone());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    std::string err = c.err;
    if (const std::size_t at = err.find("DIR"); at != std::string::npos)
        err.replace(at, 3, std::filesystem::canonical(dir.path()).string());
    EXPECT_EQ(r.err, err);
    EXPECT_TRUE(empty_directory(dir.path())) << "files were written";
}

// The one line of a line refused, and where the options are told.
std::string refused(const std::string& problem) {
    return "npp-mnemo: " + problem + "\n(npp-mnemo --help lists the options)\n";
}

// One line of each place that refuses a line before the run: the reading of the options, of
// the key list, the data directory, the recording's file. The rules of each reading, and their
// messages, are its own tests' (start/options_test.cpp, headless/script_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    Refused, BadCommandLine,
    ::testing::Values(
        BadLine{"UnknownOption", {"--bogus"}, refused("unknown option '--bogus'")},
        BadLine{"OptionTwice",
                {"--headless", "--keys", "dump:d.txt", "--keys", "x"},
                refused("option --keys given twice")},
        BadLine{
            "BadValue", {"--scale", "0"}, refused("bad scale '0' (a whole number from 1 to 16)")},
        BadLine{"HeadlessWithoutKeys", {"--headless"}, refused("--headless needs --keys LIST")},
        BadLine{"RecordingFormatNotWritten",
                {"--headless", "--keys", "dump:d.txt", "--record", "run.avi"},
                refused("--record run.avi: the recorder writes .gif and .mp4 files (a name "
                        "with no extension is a GIF), not .avi")},
        // The list's earlier dump is not written.
        BadLine{"UnknownKey",
                {"--headless", "--keys", "dump:d.txt,bogus,x"},
                refused("unknown key in key list: 'bogus'")},
        BadLine{"DataDirectoryNotThere",
                {"--data", "nowhere", "--headless", "--keys", "dump:d.txt"},
                refused("--data nowhere: No such file or directory")},
        // Made before the run, so that a place that takes none stops it; the program's files
        // found, so that nothing else is said.
        BadLine{"RecordingNotMade",
                {"--data", NPP_RUN_DIR, "--headless", "--keys", "dump:d.txt", "--record",
                 "missing/run.gif"},
                "npp-mnemo: cannot record the run: DIR/missing/run.gif: No such file or "
                "directory\n"}),
    [](const auto& info) { return info.param.name; });

// --keys=LIST is --keys LIST.
TEST(Runner, AnOptionTakesItsValueAfterAnEqualsSign) {
    TempDir dir;
    const RunResult r =
        run_program(dir.path(), {"--headless", "--keys=dump:screen.txt,x"}, "", binary_alone());
    EXPECT_EQ(r.status, 1);
    // The one line of a vga.drv found nowhere, and no complaint about the option.
    EXPECT_EQ(r.err.rfind("npp-mnemo: vga.drv is not in ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.txt"));
}

struct ClosedOutput {
    const char* name;
    std::string command; // of the shell: "$0" is the binary
    std::string err;
    friend void PrintTo(const ClosedOutput& c, std::ostream* os) { *os << c.name; }
};

class TextIntoAClosedOutput : public ::testing::TestWithParam<ClosedOutput> {};

// The text did not reach its reader: a failure, as GNU tools have it.
TEST_P(TextIntoAClosedOutput, IsAWriteErrorWithStatus1) {
    TempDir dir;
    const RunResult r =
        run_program(dir.path(), {"-c", GetParam().command, NPP_BINARY}, "", "/bin/sh");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_TRUE(empty_directory(dir.path()));
}

const std::string closed = "npp-mnemo: write error: Bad file descriptor\n";
const std::string full = "npp-mnemo: write error: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, TextIntoAClosedOutput,
    ::testing::Values(ClosedOutput{"HelpClosed", "exec \"$0\" --help >&-", closed},
                      ClosedOutput{"HelpFull", "exec \"$0\" --help >/dev/full", full},
                      ClosedOutput{"VersionClosed", "exec \"$0\" --version >&-", closed},
                      ClosedOutput{"VersionFull", "exec \"$0\" --version >/dev/full", full}),
    [](const auto& info) { return info.param.name; });

// The recorded text (recorded_help.h says how to refresh it), naming where this build installs.
TEST(Runner, HelpPrintsTheRecordedTextAndRunsNothing) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    const std::string why = help_mismatch(r.out, NPP_INSTALLED_DATA_DIR);
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(empty_directory(dir.path()));
}

// The failed start-up waits for a key; with none left in the list the run ends there, with the
// failure's status 1.
TEST(Runner, TheEndOfTheListAtTheFailurePromptEndsTheRunWithStatus1) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "", binary_alone());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failure_texts);
    EXPECT_EQ(r.err.rfind("npp-mnemo: vga.drv is not in ", 0), 0u) << r.err; // and nothing else
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// The screen while the failed start-up waits for its key: the text mode the PC started in,
// untouched, since the texts went to the terminal.
std::string blank_text_dump() {
    std::string d = "text 80x25\n";
    for (int r = 0; r < 25; ++r) d += std::string(80, ' ') + "\n";
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) d += "07";
        d += "\n";
    }
    return d + "cursor 1 1\n";
}

TEST(Runner, ADumpOfTheTextScreen) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "dump:screen.txt,x", binary_alone());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "screen.txt"), blank_text_dump());
    TextDump dump;
    EXPECT_TRUE(parse_text_dump(read_file(dir / "screen.txt"), dump));
}

TEST(Runner, AShotOfTheTextScreenIs720By400) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:screen.png x", binary_alone());
    EXPECT_EQ(r.status, 1);
    Picture p;
    ASSERT_TRUE(read_png((dir / "screen.png").string(), p));
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    // Blank cells on black; the first cell, under the cursor, aside.
    int lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x)
            if ((x >= 9 || y >= 16) && p.at(x, y) != 0) ++lit;
    EXPECT_EQ(lit, 0);
}

TEST(Runner, WhenTheProgramEndsFirstTheRemainingShotsAndDumpsAreTaken) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "x,dump:last.txt,shot:last.png", binary_alone());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "last.txt"), blank_text_dump());
    Picture p;
    EXPECT_TRUE(read_png((dir / "last.png").string(), p));
}

TEST(Runner, AShotThatCannotBeWrittenIsNamedAndTheRunGoesOn) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:missing/screen.png,x", binary_alone());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failure_texts);
    EXPECT_NE(r.err.find("/missing/screen.png: No such file or directory\n"), std::string::npos)
        << r.err;
}

} // namespace
