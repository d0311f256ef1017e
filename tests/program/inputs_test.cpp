// The program's files when they are not what they should be: a FIFO, a device, a directory, a
// symbolic link loop, a file that cannot be read, a picture cut short. The run never waits on
// one; it takes the path of a file that could not be opened, and one line on standard error
// says why.
#include "support/bytes.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const std::string failed_start = "Помилка графiчного режиму типу:";
const std::string prompt = "\nНатиснiть будь-яку клавiшу для виходу";
const std::string not_found = "Device driver file not found (vga.drv)";

// A reader that waits on a FIFO, as an open without O_NONBLOCK does, is let go after a while:
// the test then fails on what it sees instead of hanging.
class FifoRescue {
  public:
    explicit FifoRescue(fs::path fifo)
        : fifo_(std::move(fifo)), rescuer_([this] {
              for (int waited = 0; waited < 1000 && !done_; ++waited)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              // Opening the other end succeeds only when someone waits to read: that someone
              // then reads the end of the file.
              struct stat st {};
              if (::lstat(fifo_.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
              if (const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                  rescued_ = true;
                  ::close(fd);
              }
          }) {}
    ~FifoRescue() { stop(); }
    // Whether the reader had to be let go.
    bool rescued() {
        stop();
        return rescued_;
    }

  private:
    void stop() {
        done_ = true;
        if (rescuer_.joinable()) rescuer_.join();
    }

    fs::path fifo_;
    std::atomic<bool> done_{false}, rescued_{false};
    std::thread rescuer_;
};

// What takes the place of a file, made at path.
struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;    // on standard error after "npp-mnemo: NAME: "
    bool readable_by_root; // root reads a file whatever its mode: the case can't be made
    friend void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }
};

const Kind kinds[] = {
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
     "not a regular file", true},
    {"CharacterDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "not a regular file", true},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, "is a directory", true},
    {"SymbolicLinkLoop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
     "Too many levels of symbolic links", true},
    {"DanglingSymbolicLink", [](const fs::path& p) { fs::create_symlink("gone", p); },
     "No such file or directory", true},
    {"Unreadable",
     [](const fs::path& p) {
         write_file(p, "x");
         fs::permissions(p, fs::perms::none);
     },
     "Permission denied", false},
};

class DriverKindTest : public ::testing::TestWithParam<Kind> {};

// In vga.drv's place: the failure path with "not found", as for a missing file, and why.
TEST_P(DriverKindTest, TakesTheFailurePathOfAMissingDriverAndSaysWhy) {
    const Kind& k = GetParam();
    if (!k.readable_by_root && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempDir dir;
    k.make(dir / "vga.drv");
    FifoRescue rescue(dir / "vga.drv");
    const RunResult r = run_headless(dir.path(), "x");
    EXPECT_FALSE(rescue.rescued()) << "the run waited on the FIFO";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, failed_start + not_found + prompt);
    EXPECT_EQ(r.err, "npp-mnemo: vga.drv: " + k.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriverKindTest, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's screen dumped, the run ended with Esc.
const std::string menu_keys = "x,dump:menu.txt,esc";

class PictureKindTest : public ::testing::TestWithParam<Kind> {};

// In the menu picture's place: the menu as it is when 58.bmp is missing ("-1" written where
// the picture would be), and why.
TEST_P(PictureKindTest, IsTakenForAFileThatCouldNotBeOpenedAndSaysWhy) {
    const Kind& k = GetParam();
    if (!k.readable_by_root && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempDir missing;
    missing.add_run_files();
    fs::remove(missing / "58.bmp");
    const RunResult without = run_headless(missing.path(), menu_keys);
    ASSERT_EQ(without.err, "npp-mnemo: 58.bmp: No such file or directory\n");

    TempDir dir;
    dir.add_run_files();
    fs::remove(dir / "58.bmp");
    k.make(dir / "58.bmp");
    FifoRescue rescue(dir / "58.bmp");
    const RunResult r = run_headless(dir.path(), menu_keys);
    EXPECT_FALSE(rescue.rescued()) << "the run waited on the FIFO";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "npp-mnemo: 58.bmp: " + k.reason + "\n");
    EXPECT_TRUE(read_file(dir / "menu.txt") == read_file(missing / "menu.txt"))
        << "not the menu of a missing picture";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureKindTest, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The diagram's file as the build made it: a 118-byte header and colour table, then 480 rows
// of 320 bytes.
constexpr std::size_t diagram_data_at = 118, diagram_row = 320;

std::string diagram() {
    return read_file(fs::path(NPP_RUN_DIR) / "191.bmp");
}

struct CutPicture {
    const char* name;
    std::function<std::string()> bytes; // of 191.bmp
    std::string err;
    friend void PrintTo(const CutPicture& c, std::ostream* os) { *os << c.name; }
};

class CutPictureTest : public ::testing::TestWithParam<CutPicture> {};

// The diagram drawn from a file that ends too early: drawn as before (white past the end), and
// one line says how many of its rows the file held.
TEST_P(CutPictureTest, SaysHowManyRowsTheFileHeld) {
    ASSERT_EQ(diagram().size(), diagram_data_at + 480 * diagram_row) << "not the build's 191.bmp";
    TempDir dir;
    dir.add_run_files();
    write_file(dir / "191.bmp", GetParam().bytes());
    const RunResult r = run_headless(dir.path(), "x,enter,esc");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutPictureTest,
    ::testing::Values(
        CutPicture{"Whole", [] { return diagram(); }, ""},
        CutPicture{"CutInRow121",
                   [] { return diagram().substr(0, diagram_data_at + 120 * diagram_row + 100); },
                   "npp-mnemo: 191.bmp: ends after 120 of 480 rows\n"},
        CutPicture{"LastDrawnRowShort",
                   [] { return diagram().substr(0, diagram_data_at + 479 * diagram_row - 1); },
                   "npp-mnemo: 191.bmp: ends after 478 of 480 rows\n"},
        // Drawn at y0 = -2, the file's last row lies above the screen and is never read.
        CutPicture{"RowAboveTheScreenShort",
                   [] { return diagram().substr(0, diagram().size() - 1); }, ""},
        CutPicture{"OffsetPastTheEnd",
                   [] {
                       std::string s = diagram();
                       put32(s, 10, 1'000'000);
                       return s;
                   },
                   "npp-mnemo: 191.bmp: ends after 0 of 480 rows\n"},
        CutPicture{"HeaderOnly", [] { return diagram().substr(0, 30); },
                   "npp-mnemo: 191.bmp: ends after 0 of 480 rows\n"},
        // The reader says itself that it drew nothing; no row was read.
        CutPicture{"ShorterThanTheHeader", [] { return diagram().substr(0, 29); },
                   "npp-mnemo: 191.bmp: shorter than a BMP header (30 bytes): nothing drawn\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
