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

// Compared whole and byte for byte with standard output, so it has no newline at its end, and the
// i in the Ukrainian words must stay the Latin letter.
const std::string failure_texts = "Помилка графiчного режиму типу:Device driver file not found "
                                  "(vga.drv)\nНатиснiть будь-яку клавiшу для виходу";

// Hidden entries count too, so a temporary left behind fails the check as a finished file would. A
// directory that does not exist throws instead of answering.
bool empty_directory(const std::filesystem::path& dir) {
    return std::filesystem::is_empty(dir);
}

struct BadLine {
    // Becomes the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> args;
    // Written as the program prints it, with control characters and bad bytes in escaped form: the
    // byte 1 in an argument is the four characters \x01 here.
    std::string problem; // the message's first line, after the program's name
    // GoogleTest finds this by argument-dependent lookup and shows the case's name on a failure;
    // without it the parameter would be printed as raw bytes.
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

// Run in a directory without vga.drv: had the program run, it would have printed its start-up
// failure, and the dump in the list would have been written.
TEST_P(BadCommandLine, IsNamedOnStandardErrorWithStatus2AndNothingRuns) {
    const BadLine& c = GetParam();
    TempDir dir;
    const RunResult r = run_program(dir.path(), c.args);
    // Status 2 sets a refused command line apart from the failed start-up, which would end with 1
    // in this directory.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The whole text is compared, so a second complaint fails the test. For UnknownOption it is
    // "npp-mnemo: unknown option '--bogus'", then the line with the hint.
    EXPECT_EQ(r.err, "npp-mnemo: " + c.problem + "\n(npp-mnemo --help lists the options)\n");
    EXPECT_TRUE(empty_directory(dir.path())) << "files were written";
}

const std::string bad_scale = " (a whole number from 1 to 16)";

// Many lists open with a valid dump:d.txt, so a runner that acted on tokens before reading the
// whole list would leave that file. The bytes C0 8D are an overlong form of 0D, the code of Enter,
// and must not pass for it. Scales 0 and 17 lie just outside the range, and the twenty nines
// exceed the largest 64-bit number, 18446744073709551615. In "--bo\x01gus" the C++ escape ends at
// the g because that is no hex digit; a following digit or a letter from a to f would be taken
// into it.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadCommandLine,
    ::testing::Values(
        BadLine{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        BadLine{
            "UnknownOptionWithAControlCharacter", {"--bo\x01gus"}, "unknown option '--bo\\x01gus'"},
        BadLine{"Argument", {"menu"}, "unexpected argument 'menu'"},
        BadLine{"UnknownKey",
                {"--headless", "--keys", "dump:d.txt,bogus,x"},
                "unknown key in key list: 'bogus'"},
        BadLine{"KeyWithAnEscapeSequence",
                {"--headless", "--keys", "dump:d.txt,\x1b[2J,x"},
                "unknown key in key list: '\\x1b[2J'"},
        BadLine{"OverlongEnter",
                {"--headless", "--keys", "dump:d.txt,\xc0\x8d"},
                "bad key in key list: '\\xc0\\x8d' is not UTF-8"},
        BadLine{"WaitWithoutANumber",
                {"--headless", "--keys", "dump:d.txt wait: x"},
                "bad wait in key list: 'wait:' (wait:MS, MS a whole number of milliseconds up to "
                "1000000000)"},
        BadLine{"ShotWithoutAFile",
                {"--headless", "--keys", "dump:d.txt shot: x"},
                "no file named in key list token 'shot:'"},
        BadLine{"CharacterOutsideCodePage866",
                {"--headless", "--keys", "dump:d.txt é"},
                "bad key in key list: 'é' is not in code page 866"},
        BadLine{"KeysWithoutHeadless", {"--keys", "x"}, "--keys needs --headless"},
        BadLine{"HeadlessWithoutKeys", {"--headless"}, "--headless needs --keys LIST"},
        BadLine{"KeysWithoutAList", {"--headless", "--keys"}, "option --keys needs a value"},
        BadLine{"KeysTwice",
                {"--headless", "--keys", "dump:d.txt", "--keys", "x"},
                "option --keys given twice"},
        BadLine{"KeysTwiceOneWithAnEqualsSign",
                {"--headless", "--keys=dump:d.txt", "--keys", "x"},
                "option --keys given twice"},
        BadLine{"HeadlessTwice",
                {"--headless", "--keys", "dump:d.txt", "--headless"},
                "option --headless given twice"},
        BadLine{"ScaleTwice", {"--scale", "2", "--scale=2"}, "option --scale given twice"},
        BadLine{
            "FullscreenTwice", {"--fullscreen", "--fullscreen"}, "option --fullscreen given twice"},
        BadLine{"FlagWithAValue", {"--fullscreen=yes"}, "option --fullscreen takes no value"},
        BadLine{"ScaleWithABlank", {"--scale", " 3"}, "bad scale ' 3'" + bad_scale},
        BadLine{"ScaleWithAPlus", {"--scale", "+3"}, "bad scale '+3'" + bad_scale},
        BadLine{"NegativeScale", {"--scale", "-3"}, "bad scale '-3'" + bad_scale},
        BadLine{"ScaleZero", {"--scale", "0"}, "bad scale '0'" + bad_scale},
        BadLine{"ScaleTooLarge", {"--scale", "17"}, "bad scale '17'" + bad_scale},
        BadLine{"ScaleBeyondAnyNumber",
                {"--scale", "99999999999999999999"},
                "bad scale '99999999999999999999'" + bad_scale},
        BadLine{"ScaleEmpty", {"--scale="}, "bad scale ''" + bad_scale},
        BadLine{"ScaleWithAUnit", {"--scale", "2x"}, "bad scale '2x'" + bad_scale},
        BadLine{"ScaleWithoutANumber", {"--scale"}, "option --scale needs a value"},
        BadLine{"WindowOptionWhenHeadless",
                {"--headless", "--scale", "2", "--keys", "x"},
                "--scale and --fullscreen are for the window, not --headless"},
        BadLine{"RecordOnceWithoutRecord",
                {"--headless", "--keys", "dump:d.txt", "--record-once"},
                "--record-once needs --record FILE"},
        BadLine{"RecordWithoutAName",
                {"--headless", "--keys", "dump:d.txt", "--record="},
                "option --record needs a file name"},
        BadLine{"RecordTwice",
                {"--headless", "--keys", "dump:d.txt", "--record", "a.gif", "--record", "b.gif"},
                "option --record given twice"}),
    [](const auto& info) { return info.param.name; });

// --keys=LIST is --keys LIST.
TEST(Runner, AnOptionTakesItsValueAfterAnEqualsSign) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--headless", "--keys=dump:screen.txt,x"});
    // The start-up's failure, not the 2 of a refused command line: the option was accepted and the
    // run began.
    EXPECT_EQ(r.status, 1);
    // The one line of a directory without vga.drv, and no complaint about the option.
    EXPECT_EQ(r.err.rfind("npp-mnemo: vga.drv is not in ", 0), 0u) << r.err;
    // The first newline is also the last character, so there is exactly one line. Empty text would
    // pass as well, since npos equals 0 - 1 in size_t; the check before this one rules that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // Only a list read from behind the equals sign can have asked for this dump.
    EXPECT_TRUE(std::filesystem::exists(dir / "screen.txt"));
}

struct ClosedOutput {
    const char* name;
    // It uses exec so that the program takes the shell's place, and the status and the error text
    // are its own.
    std::string command; // of the shell: "$0" is the binary
    std::string err;
    friend void PrintTo(const ClosedOutput& c, std::ostream* os) { *os << c.name; }
};

class TextIntoAClosedOutput : public ::testing::TestWithParam<ClosedOutput> {};

// The text did not reach its reader: a failure, as GNU tools have it.
TEST_P(TextIntoAClosedOutput, IsAWriteErrorWithStatus1) {
    TempDir dir;
    // With sh -c, the word after the command becomes $0, which is how the binary's path gets into
    // the command without quoting it there.
    const RunResult r =
        run_program(dir.path(), {"-c", GetParam().command, NPP_BINARY}, "", "/bin/sh");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_TRUE(empty_directory(dir.path()));
}

// The system's text for EBADF: the shell's >&- starts the program with no standard output at all.
const std::string closed = "npp-mnemo: write error: Bad file descriptor\n";
// The system's text for ENOSPC: /dev/full opens normally and fails each write, so the error shows
// only when the text is really written out.
const std::string full = "npp-mnemo: write error: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, TextIntoAClosedOutput,
    ::testing::Values(ClosedOutput{"HelpClosed", "exec \"$0\" --help >&-", closed},
                      ClosedOutput{"HelpFull", "exec \"$0\" --help >/dev/full", full},
                      ClosedOutput{"VersionClosed", "exec \"$0\" --version >&-", closed},
                      ClosedOutput{"VersionFull", "exec \"$0\" --version >/dev/full", full}),
    [](const auto& info) { return info.param.name; });

TEST(Runner, HelpPrintsTheUsageAndRunsNothing) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--help"});
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with these words.
    EXPECT_EQ(r.out.rfind("usage: npp-mnemo", 0), 0u) << r.out;
    // The usage is checked by samples, so its wording may change around them. The entry for status
    // 3 includes its blanks and so fixes the column layout too.
    for (const char* word :
         {"--headless", "--keys LIST", "wait:MS", "shot:PATH", "dump:PATH", "--data DIR",
          "--version", NPP_INSTALLED_DATA_DIR, "Up and Down", "Enter", "Esc", "Alt+Enter", "F1",
          "F11", "F12", "Exit status:", "  3     an output asked for"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(empty_directory(dir.path()));
}

// The failed start-up waits for a key; with none left in the list the run ends there, with the
// failure's status 1.
TEST(Runner, TheEndOfTheListAtTheFailurePromptEndsTheRunWithStatus1) {
    TempDir dir;
    // The list is empty and the directory has no vga.drv, so the prompt is reached with no key to
    // give it.
    const RunResult r = run_headless(dir.path(), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failure_texts);
    EXPECT_EQ(r.err.rfind("npp-mnemo: vga.drv is not in ", 0), 0u) << r.err; // and nothing else
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// The screen while the failed start-up waits for its key: the text mode the PC started in,
// untouched, since the texts went to the terminal.
std::string blank_text_dump() {
    // The dump is a size line, 25 rows of characters, 25 rows of attributes and the cursor's
    // place: 11 + 25 * 81 + 25 * 161 + 11 = 6072 bytes.
    std::string d = "text 80x25\n";
    for (int r = 0; r < 25; ++r) d += std::string(80, ' ') + "\n";
    for (int r = 0; r < 25; ++r) {
        // Two hex digits a cell, so an attribute row has 160 of them. 07 is light grey on black,
        // the usual attribute of PC text mode.
        for (int c = 0; c < 80; ++c) d += "07";
        d += "\n";
    }
    // Row and column count from 1, so this is the top left cell.
    return d + "cursor 1 1\n";
}

TEST(Runner, ADumpOfTheTextScreen) {
    TempDir dir;
    // The dump is taken while the prompt waits; the x after it is the key that answers the prompt.
    const RunResult r = run_headless(dir.path(), "dump:screen.txt,x");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "screen.txt"), blank_text_dump());
    TextDump dump;
    // The comparison above fixes the bytes; this checks that the tests' own parser accepts the
    // same file.
    EXPECT_TRUE(parse_text_dump(read_file(dir / "screen.txt"), dump));
}

TEST(Runner, AShotOfTheTextScreenIs720By400) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:screen.png x");
    EXPECT_EQ(r.status, 1);
    Picture p;
    // Asserted, not expected: the size and pixel checks below mean nothing without a picture that
    // was read.
    ASSERT_TRUE(read_png((dir / "screen.png").string(), p));
    // 80 columns of 9 pixels give 720, and 25 rows of 16 give 400.
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    // Blank cells on black; the first cell, under the cursor, aside.
    int lit = 0;
    // A pixel is left out only when x is below 9 and y below 16, the 9 by 16 block of the first
    // cell, where the cursor may be lit. Lit pixels are counted so that a failure gives one
    // number, not a message for each.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x)
            if ((x >= 9 || y >= 16) && p.at(x, y) != 0) ++lit;
    EXPECT_EQ(lit, 0);
}

TEST(Runner, WhenTheProgramEndsFirstTheRemainingShotsAndDumpsAreTaken) {
    TempDir dir;
    // The x answers the prompt and ends the program while two tokens are still in the list.
    const RunResult r = run_headless(dir.path(), "x,dump:last.txt,shot:last.png");
    EXPECT_EQ(r.status, 1);
    // The text screen is still as it was at the prompt: the key that ended the program changed
    // nothing on it.
    EXPECT_EQ(read_file(dir / "last.txt"), blank_text_dump());
    Picture p;
    EXPECT_TRUE(read_png((dir / "last.png").string(), p));
}

TEST(Runner, AShotThatCannotBeWrittenIsNamedAndTheRunGoesOn) {
    TempDir dir;
    const RunResult r = run_headless(dir.path(), "shot:missing/screen.png,x");
    // The failed start-up's own status stands, although the shot could not be written.
    EXPECT_EQ(r.status, 1);
    // The prompt's text is there in full, so the failed shot did not cut the run short.
    EXPECT_EQ(r.out, failure_texts);
    // Searched for, not compared whole: the path begins with the temporary directory's name, which
    // the test does not fix, and the line about vga.drv is on standard error as well.
    EXPECT_NE(r.err.find("/missing/screen.png: No such file or directory\n"), std::string::npos)
        << r.err;
}

} // namespace
