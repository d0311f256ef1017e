// Where the program's files are read from, as a person meets it: --data with and without the
// files, the current directory, the program's own directory, none of them; the files asked for
// in the key list, which stay where the run was started; and --version.
#include "support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const std::string not_found = "Помилка графiчного режиму типу:Device driver file not found "
                              "(vga.drv)\nНатиснiть будь-яку клавiшу для виходу";
const std::string damaged = "Помилка графiчного режиму типу:Invalid device driver file "
                            "(vga.drv)\nНатиснiть будь-яку клавiшу для виходу";
const std::string hint =
    " (--data DIR names the directory that holds vga.drv, 191.bmp and 58.bmp)\n";

// The menu as a run from the build's own run directory shows it.
const std::string& menu_shot() {
    static const std::string shot = [] {
        TempDir dir;
        dir.add_run_files();
        const RunResult r = run_headless(dir.path(), "x,shot:menu.png,esc");
        EXPECT_EQ(r.status, 0) << r.err;
        return read_file(dir / "menu.png");
    }();
    return shot;
}

// Where a person has installed the program, the run finds its files there.
bool installed_data_present() {
    return fs::exists(fs::path(NPP_INSTALLED_DATA_DIR) / "vga.drv");
}

struct LookupRun {
    const char* name;
    std::vector<std::string> data; // --data and its value, or nothing
    bool files_in_start;           // the three files in the start directory
    bool files_in_other;           // the three files in other/, beside it
    bool damaged_driver_in_start;  // a vga.drv in the start directory that is not a driver
    bool alone;                    // the binary with no files beside it (else the build's own)
    std::string out;               // standard output; empty: the menu was reached
    std::string err; // standard error, START, OWN and BESIDE for the start directory, the
                     // binary's and the data directory beside the executable
    friend void PrintTo(const LookupRun& c, std::ostream* os) { *os << c.name; }
};

class LookupRunTest : public ::testing::TestWithParam<LookupRun> {};

// The text with each word of places put in for by its place, in one pass: a place's own letters
// (a temporary directory's random name) are never taken for a word.
std::string with_places(const std::string& text,
                        const std::vector<std::pair<std::string, std::string>>& places) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto word = std::find_if(places.begin(), places.end(), [&](const auto& p) {
            return text.compare(at, p.first.size(), p.first) == 0;
        });
        if (word == places.end()) {
            out += text[at++];
        } else {
            out += word->second;
            at += word->first.size();
        }
    }
    return out;
}

TEST_P(LookupRunTest, ReadsTheFilesFromTheChosenDirectory) {
    const LookupRun& c = GetParam();
    if (c.err.find(NPP_INSTALLED_DATA_DIR) != std::string::npos && installed_data_present())
        GTEST_SKIP() << "the program is installed in " NPP_INSTALLED_DATA_DIR;
    TempDir dir;
    fs::create_directories(dir / "start");
    if (c.files_in_start) add_program_files(dir / "start");
    if (c.files_in_other) add_program_files(dir / "other");
    fs::create_directories(dir / "empty");
    if (c.damaged_driver_in_start) write_file(dir / "start" / "vga.drv", "not a driver");
    std::vector<std::string> args = c.data;
    for (const char* a : {"--headless", "--keys", "x,shot:menu.png,esc"}) args.push_back(a);
    const std::string binary = c.alone ? binary_alone() : NPP_BINARY;
    const RunResult r = run_program(dir / "start", args, "", binary);

    const fs::path own = fs::path(binary).parent_path();
    EXPECT_EQ(
        r.err,
        with_places(
            c.err, {{"START", fs::canonical(dir / "start").string()},
                    {"OWN", own.string()},
                    {"BESIDE", (own / ".." / "share" / "npp-mnemo").lexically_normal().string()}}));
    EXPECT_EQ(r.out, c.out);
    if (c.out.empty()) {
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(read_file(dir / "start" / "menu.png") == menu_shot()) << "not the menu";
    } else {
        EXPECT_EQ(r.status, 1);
    }
    EXPECT_FALSE(fs::exists(dir / "other" / "menu.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, LookupRunTest,
    ::testing::Values(
        LookupRun{"DataWithTheFiles", {"--data", "../other"}, false, true, true, true, "", ""},
        LookupRun{"DataAfterAnEqualsSign", {"--data=../other"}, false, true, true, true, "", ""},
        // Exactly the directory given, though the files are beside the binary.
        LookupRun{"DataWithoutTheFiles",
                  {"--data", "../empty"},
                  true,
                  true,
                  false,
                  false,
                  not_found,
                  "npp-mnemo: vga.drv is not in ../empty" + hint},
        LookupRun{"CurrentDirectoryWithTheFiles", {}, true, false, false, true, "", ""},
        // A vga.drv in the current directory is the one read, good or not, before the one
        // beside the binary.
        LookupRun{"CurrentDirectoryWithADamagedDriver",
                  {},
                  false,
                  false,
                  true,
                  false,
                  damaged,
                  "npp-mnemo: vga.drv: damaged (bad magic)\n"},
        // The program as built, started from anywhere: the files beside it, and not a word.
        LookupRun{"TheProgramsOwnDirectory", {}, false, false, false, false, "", ""},
        LookupRun{"NoneOfThem",
                  {},
                  false,
                  true,
                  false,
                  true,
                  not_found,
                  "npp-mnemo: vga.drv is not in START or OWN or " NPP_INSTALLED_DATA_DIR
                  " or BESIDE" +
                      hint}),
    [](const auto& info) { return info.param.name; });

// Started by a link to it (from ~/bin, say), the program's own directory is the one it is in.
TEST(OwnDirectory, IsTheProgramsNotTheLinks) {
    TempDir dir;
    fs::create_directories(dir / "start");
    fs::create_directories(dir / "bin");
    fs::create_symlink(NPP_BINARY, dir / "bin" / "npp-mnemo");
    const RunResult r = run_program(dir / "start", {"--headless", "--keys", "x,shot:menu.png,esc"},
                                    "", (dir / "bin" / "npp-mnemo").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(read_file(dir / "start" / "menu.png") == menu_shot()) << "not the menu";
}

TEST(DataOption, ADirectoryThatIsNotThereIsABadCommandLine) {
    TempDir dir;
    for (const char* bad : {"missing", "file"}) {
        SCOPED_TRACE(bad);
        write_file(dir / "file", "x");
        const RunResult r = run_program(dir.path(), {"--data", bad, "--headless", "--keys", "x"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("npp-mnemo: --data ") + bad + ": ", 0), 0u) << r.err;
    }
}

// Relative paths of the key list are the start directory's, not the data directory's.
TEST(DataOption, ShotsAndDumpsLandWhereTheRunStarted) {
    TempDir dir;
    add_program_files(dir / "data");
    fs::create_directories(dir / "start" / "sub");
    const RunResult r = run_program(dir / "start", {"--data", "../data", "--headless", "--keys",
                                                    "x,shot:menu.png,dump:sub/menu.txt,shot:" +
                                                        (dir / "abs.png").string() + ",esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(dir / "start" / "menu.png") == menu_shot());
    EXPECT_TRUE(fs::exists(dir / "start" / "sub" / "menu.txt"));
    EXPECT_TRUE(read_file(dir / "abs.png") == menu_shot());
    EXPECT_FALSE(fs::exists(dir / "data" / "menu.png"));
    EXPECT_FALSE(fs::exists(dir / "data" / "sub"));
}

TEST(Version, IsPrintedAndNothingRuns) {
    TempDir dir;
    const RunResult r = run_program(dir.path(), {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "npp-mnemo " NPP_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
