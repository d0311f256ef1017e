// The headless runner as a person calls it: refused command lines, --help, the end of the key
// list, and the files that dump: and shot: leave, read back.
#include "support/png_file.h"
#include "support/run.h"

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
    std::string named; // what the message must name
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

// Run in a directory without vga.drv: had the program run, it would have printed its start-up
// failure, and the dump in the list would have been written.
TEST_P(BadCommandLine, IsNamedOnStandardErrorWithStatus2AndNothingRuns) {
    const BadLine& c = GetParam();
    TempDir dir;
    const RunResult r = run_program(dir.path(), c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_TRUE(empty_directory(dir.path())) << "files were written";
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BadCommandLine,
    ::testing::Values(
        BadLine{"UnknownOption", {"--bogus"}, "--bogus"},
        BadLine{"UnknownKey", {"--headless", "--keys", "dump:d.txt,bogus,x"}, "bogus"},
        BadLine{"WaitWithoutANumber", {"--headless", "--keys", "dump:d.txt wait: x"}, "wait:"},
        BadLine{"WaitNotANumber", {"--headless", "--keys", "dump:d.txt wait:abc x"}, "wait:abc"},
        BadLine{"NegativeWait", {"--headless", "--keys", "dump:d.txt wait:-5 x"}, "wait:-5"},
        BadLine{"ShotWithoutAFile", {"--headless", "--keys", "dump:d.txt shot: x"}, "shot:"},
        BadLine{"CharacterOutsideCodePage866", {"--headless", "--keys", "dump:d.txt é"}, "é"},
        BadLine{"KeysWithoutHeadless", {"--keys", "x"}, "--keys"},
        BadLine{"KeysWithoutAList", {"--headless", "--keys"}, "--keys"},
        BadLine{
            "WindowOptionWhenHeadless", {"--headless", "--scale", "2", "--keys", "x"}, "--scale"}),
    [](const auto& info) { return info.param.name; });

TEST(Runner, HelpPrintsTheUsageAndRunsNothing) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: npp-mnemo", 0), 0u) << r.out;
    for (const char* word : {"--headless", "--keys LIST", "wait:MS", "shot:PATH", "dump:PATH"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(empty_directory(dir.path()));
}

// The failed start-up waits for a key; with none left in the list the run ends there, as
// closing the window does, and not with the failure's status 1.
TEST(Runner, TheEndOfTheListEndsTheRunWithStatus0) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, failure_texts);
    EXPECT_EQ(r.err, "");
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
    const RunResult r = run_headless(dir.path(), "dump:screen.txt,x");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "screen.txt"), blank_text_dump());
    TextDump dump;
    EXPECT_TRUE(parse_text_dump(read_file(dir / "screen.txt"), dump));
}

TEST(Runner, AShotOfTheTextScreenIs720By400) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:screen.png x");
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
    const RunResult r = run_headless(dir.path(), "x,dump:last.txt,shot:last.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "last.txt"), blank_text_dump());
    Picture p;
    EXPECT_TRUE(read_png((dir / "last.png").string(), p));
}

TEST(Runner, AShotThatCannotBeWrittenIsNamedAndTheRunGoesOn) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:missing/screen.png,x");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failure_texts);
    EXPECT_NE(r.err.find("missing/screen.png"), std::string::npos) << r.err;
}

} // namespace
