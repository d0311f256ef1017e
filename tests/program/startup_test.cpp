// The start of a run: a failed graphics start-up reported on the terminal, and the exit status.
#include "support/run.h"

#include "cp866.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const std::string prompt = "Натиснiть будь-яку клавiшу для виходу";

struct FailedStart {
    const char* name;
    std::string driver; // contents of vga.drv; "-" for no file at all
    std::string message;
    std::string err; // why, on standard error
    friend void PrintTo(const FailedStart& c, std::ostream* os) { *os << c.name; }
};

class FailedStartTest : public ::testing::TestWithParam<FailedStart> {};

// Of the places looked in, only the current directory holds a vga.drv, if any.
TEST_P(FailedStartTest, ReportsTheErrorWaitsForAKeyAndEndsWithStatus1) {
    TempDir dir;
    const FailedStart& c = GetParam();
    if (c.driver != "-") write_file(dir / "vga.drv", c.driver);
    const RunResult r = run_headless(dir.path(), "x", binary_alone());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Помилка графiчного режиму типу:" + c.message + "\n" + prompt);
    // A missing file is said by the search for it (data_dir_test).
    if (c.driver != "-") {
        EXPECT_EQ(r.err, "npp-mnemo: vga.drv: " + c.err + "\n");
    }
}

std::string good_driver() {
    return read_file(std::filesystem::path(NPP_RUN_DIR) / "vga.drv");
}

std::string with_byte(std::string s, std::size_t at, char v) {
    s[at] = v;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, FailedStartTest,
    ::testing::Values(
        FailedStart{"Missing", "-", "Device driver file not found (vga.drv)", ""},
        FailedStart{"Empty", "", "Invalid device driver file (vga.drv)", "damaged (empty)"},
        FailedStart{"CutShort", good_driver().substr(0, 3000),
                    "Invalid device driver file (vga.drv)",
                    "damaged (cut short: 3000 of 6208 bytes)"},
        FailedStart{"CutInTheMagic", good_driver().substr(0, 5),
                    "Invalid device driver file (vga.drv)", "damaged (cut short: 5 of 6208 bytes)"},
        FailedStart{"TooLong", good_driver() + "x", "Invalid device driver file (vga.drv)",
                    "damaged (too long: 6209 bytes, not 6208)"},
        FailedStart{"DamagedGlyph", with_byte(good_driver(), 1000, '\x55'),
                    "Invalid device driver file (vga.drv)", "damaged (checksum)"},
        FailedStart{"NotADriver", std::string(6208, 'A'), "Invalid device driver file (vga.drv)",
                    "damaged (bad magic)"},
        FailedStart{"OtherVersion", with_byte(good_driver(), 8, '\x02'),
                    "Invalid File Version Number", "version 2, not 1"}),
    [](const auto& info) { return info.param.name; });

struct PromptEnd {
    const char* name;
    std::string keys;
    friend void PrintTo(const PromptEnd& c, std::ostream* os) { *os << c.name; }
};

class PromptEndTest : public ::testing::TestWithParam<PromptEnd> {};

// The failure path ends with its status 1 whether a key is typed at its prompt or the list is
// used up there, whatever came before in the list.
TEST_P(PromptEndTest, TheFailedStartUpEndsWithStatus1) {
    TempDir dir;
    write_file(dir / "vga.drv", "junk");
    const RunResult r = run_headless(dir.path(), GetParam().keys);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "Помилка графiчного режиму типу:Invalid device driver file (vga.drv)\n" + prompt);
    EXPECT_EQ(r.err, "npp-mnemo: vga.drv: damaged (bad magic)\n");
}

INSTANTIATE_TEST_SUITE_P(Ends, PromptEndTest,
                         ::testing::Values(PromptEnd{"AKey", "x"}, PromptEnd{"AnExtendedKey", "f1"},
                                           PromptEnd{"TheEndOfAnEmptyList", ""},
                                           PromptEnd{"TheEndOfTheListAfterAWait", "wait:500"},
                                           PromptEnd{"TheEndOfTheListAfterADump", "dump:d.txt"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
