// The files a key list asks for (shot:, dump:) when they cannot be written: the run goes on,
// one line names the file and the reason, the status is 3 (1 on the failure path), and where
// the file was to go nothing is changed or left behind. And when they can: whole, in place of
// the file that was there.
#include "support/background.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The size of a graphics dump: a line of its kind, and 480 rows of 640 digits.
constexpr std::size_t graphics_dump_size = 17 + 480 * 641;

const std::string failure_texts = "Помилка графiчного режиму типу:Invalid device driver file "
                                  "(vga.drv)\nНатиснiть будь-яку клавiшу для виходу";

// Where a case runs: a directory with the program's files, and the directory where the file
// asked for was to go, if another.
struct Scene {
    Scene() { dir.add_run_files(); }

    // A 64 KB file system at dir/name, where the file is to go; false with skip set when it
    // cannot be mounted here.
    bool small_disk(const std::string& name) {
        disk = std::make_unique<ScratchFileSystem>(dir / name, "64k");
        if (!disk->mounted()) skip = disk->why_not();
        target_dir = dir / name;
        return disk->mounted();
    }

    TempDir dir;
    std::unique_ptr<ScratchFileSystem> disk; // after dir: unmounted before dir is removed
    fs::path target_dir;                     // empty: dir itself
    std::string skip;                        // why the case cannot be set up here
};

// The names a directory holds, for a message.
std::string names(const std::map<std::string, std::string>& contents) {
    std::ostringstream s;
    for (const auto& [name, what] : contents)
        s << name << " (" << (what.rfind("file ", 0) == 0 ? "file" : what) << ") ";
    return s.str();
}

struct Unwritable {
    const char* name;
    std::string keys; // "@" stands for the path
    std::string path; // as the list names it
    std::function<void(Scene&)> set_up;
    std::string reason;
    int status = 3;
    std::string out{};        // the program's standard output on the terminal
    std::string shell{};      // commands of sh before the run (a limit): "" for none
    std::string err_before{}; // what standard error says first, of something else
    friend void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }
};

class UnwritableOutput : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOutput, IsNamedWithItsReasonAndLeavesTheDirectoryAsItWas) {
    const Unwritable& c = GetParam();
    Scene scene;
    if (c.set_up) c.set_up(scene);
    if (!scene.skip.empty()) GTEST_SKIP() << scene.skip;
    const fs::path watched = scene.target_dir.empty() ? scene.dir.path() : scene.target_dir;
    const auto run_dir_before = directory_contents(scene.dir.path());
    const auto before = directory_contents(watched);

    std::string keys = c.keys;
    keys.replace(keys.find('@'), 1, c.path);
    const RunResult r = !c.shell.empty() ? run_program(scene.dir.path(),
                                                       {"-c", c.shell + " && exec \"$0\" \"$@\"",
                                                        NPP_BINARY, "--headless", "--keys", keys},
                                                       "", "/bin/sh")
                                         : run_headless(scene.dir.path(), keys);

    EXPECT_EQ(r.status, c.status);
    // The message names the file as the run took it: against the directory it started in.
    EXPECT_EQ(r.err, c.err_before + "npp-mnemo: " + (scene.dir / c.path).string() + ": " +
                         c.reason + "\n");
    EXPECT_EQ(r.out, c.out);
    const auto after = directory_contents(watched);
    EXPECT_TRUE(after == before) << "before: " << names(before) << "\nafter: " << names(after);
    EXPECT_TRUE(directory_contents(scene.dir.path()) == run_dir_before)
        << names(directory_contents(scene.dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UnwritableOutput,
    ::testing::Values(
        Unwritable{"ShotIntoAMissingDirectory", "x,shot:@", "/nonexistent/a.png", nullptr,
                   "No such file or directory"},
        Unwritable{"DumpIntoAMissingDirectory", "x,dump:@", "missing/a.txt", nullptr,
                   "No such file or directory"},
        Unwritable{"DumpUnderAFile", "x,dump:@", "old.txt/a.txt",
                   [](Scene& s) { write_file(s.dir / "old.txt", "an old file\n"); },
                   "Not a directory"},
        Unwritable{"DumpUnderANameTooLong", "x,dump:@", std::string(256, 'a'), nullptr,
                   "File name too long"},
        Unwritable{"ShotOverADirectory", "x,shot:@", "pictures",
                   [](Scene& s) {
                       fs::create_directory(s.dir / "pictures");
                       write_file(s.dir / "pictures" / "kept.png", "a file in it");
                   },
                   "Is a directory"},
        Unwritable{"ShotOverAFifo", "x,shot:@", "pipe",
                   [](Scene& s) { ASSERT_EQ(mkfifo((s.dir / "pipe").c_str(), 0600), 0); },
                   "not a regular file"},
        Unwritable{"DumpIntoDevFull", "x,dump:@", "/dev/full", nullptr, "not a regular file"},
        Unwritable{"ShotIntoDevNull", "x,shot:@", "/dev/null", nullptr, "not a regular file"},
        Unwritable{"ShotIntoAReadOnlyDirectory", "x,shot:@", "locked/s.png",
                   [](Scene& s) {
                       if (geteuid() == 0) {
                           s.skip = "root writes into a directory without write permission";
                           return;
                       }
                       fs::create_directory(s.dir / "locked");
                       write_file(s.dir / "locked" / "s.png", "an earlier shot");
                       fs::permissions(s.dir / "locked",
                                       fs::perms::owner_read | fs::perms::owner_exec);
                       s.target_dir = s.dir / "locked";
                   },
                   "Permission denied"},
        Unwritable{"DumpOnAReadOnlyFileSystem", "x,dump:@", "ro/d.txt",
                   [](Scene& s) {
                       if (!s.small_disk("ro")) return;
                       write_file(s.dir / "ro" / "d.txt", "an earlier dump\n");
                       if (!s.disk->make_read_only()) s.skip = "cannot remount read-only";
                   },
                   "Read-only file system"},
        // The dump is 307,697 bytes: the disk takes its first 64 KB.
        Unwritable{"DumpOnAFullDisk", "x,dump:@", "small/d.txt",
                   [](Scene& s) {
                       if (s.small_disk("small"))
                           write_file(s.dir / "small" / "d.txt", "a good earlier dump\n");
                   },
                   "No space left on device"},
        Unwritable{"ShotOnAFullDisk", "x,shot:@", "small/s.png",
                   [](Scene& s) {
                       if (!s.small_disk("small")) return;
                       write_file(s.dir / "small" / "s.png", "an earlier shot");
                       fill_up(s.dir / "small");
                   },
                   "No space left on device"},
        // 32 KB as the largest file the process may write, its signal ignored as it comes.
        Unwritable{"DumpBeyondTheFileSizeLimit", "x,dump:@", "d.txt",
                   [](Scene& s) { write_file(s.dir / "d.txt", "a good earlier dump\n"); },
                   "File too large", 3, "", "ulimit -f 64 && trap '' XFSZ"},
        // The same with the signal's default action, which ends the process.
        Unwritable{"DumpBeyondTheFileSizeLimitItsSignalAsItComes", "x,dump:@", "d.txt",
                   [](Scene& s) { write_file(s.dir / "d.txt", "a good earlier dump\n"); },
                   "File too large", 3, "", "ulimit -f 64"},
        // A file that is there, in a directory that takes no new file to replace it with.
        Unwritable{"ShotOverAFileOfProc", "x,shot:@", "/proc/self/status", nullptr,
                   "its directory takes no new file"},
        Unwritable{"ShotIntoAMissingDirectoryNamedWithASlash", "x,shot:@", "newdir/", nullptr,
                   "No such file or directory"},
        // The program's failure path keeps its own status.
        Unwritable{"OnTheFailurePath", "dump:@,x", "missing/d.txt",
                   [](Scene& s) { write_file(s.dir / "vga.drv", "junk"); },
                   "No such file or directory", 1, failure_texts, "",
                   "npp-mnemo: vga.drv: damaged (bad magic)\n"}),
    [](const auto& info) { return info.param.name; });

// A shot that fails is passed over: what follows in the list is carried out.
TEST(UnwritableOutputs, TheRunGoesOnAndEndsWithStatus3) {
    Scene scene;
    const RunResult r =
        run_headless(scene.dir.path(), "shot:missing/a.png,x,dump:missing/b.txt,dump:menu.txt");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "npp-mnemo: " + (scene.dir / "missing/a.png").string() +
                         ": No such file or directory\n"
                         "npp-mnemo: " +
                         (scene.dir / "missing/b.txt").string() + ": No such file or directory\n");
    GraphicsDump menu;
    EXPECT_TRUE(parse_graphics_dump(read_file(scene.dir / "menu.txt"), menu));
}

// Beyond the largest file the process may write, with the limit's signal as it comes: that
// output fails as on a full disk, and the run goes on to the next.
TEST(UnwritableOutputs, BeyondTheFileSizeLimitTheRunGoesOn) {
    Scene scene;
    const RunResult r = run_program(scene.dir.path(),
                                    {"-c", "ulimit -f 64 && exec \"$0\" \"$@\"", NPP_BINARY,
                                     "--headless", "--keys", "x,dump:d.txt,shot:menu.png"},
                                    "", "/bin/sh");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "npp-mnemo: " + (scene.dir / "d.txt").string() + ": File too large\n");
    Picture menu;
    EXPECT_TRUE(read_png((scene.dir / "menu.png").string(), menu));
    EXPECT_EQ(names(directory_contents(scene.dir.path())),
              "191.bmp (file) 58.bmp (file) menu.png (file) vga.drv (file) ");
}

// The directory the run started in removed before it starts: a relative name has no directory
// to go to (the program runs in its data directory, which must not take it), and is an output
// not written; an absolute name is written.
TEST(UnwritableOutputs, ARelativeNameIsNotWrittenWhenTheStartDirectoryIsGone) {
    Scene scene;
    fs::create_directory(scene.dir / "start");
    const std::string gone = "the directory the run started in is gone";
    const RunResult r =
        run_program(scene.dir / "start",
                    {"-c", "rmdir ../start && exec \"$0\" \"$@\"", NPP_BINARY, "--data",
                     scene.dir.path().string(), "--headless", "--keys",
                     "x,shot:s.png,dump:d.txt,shot:" + (scene.dir / "kept.png").string()},
                    "", "/bin/sh");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "npp-mnemo: s.png: " + gone + "\nnpp-mnemo: d.txt: " + gone + "\n");
    EXPECT_EQ(names(directory_contents(scene.dir.path())),
              "191.bmp (file) 58.bmp (file) kept.png (file) vga.drv (file) ");
}

// The same directory removed while the run goes on: what it was to take fails, said so, and
// nothing lands in the data directory.
TEST(UnwritableOutputs, ARelativeNameIsNotWrittenOnceTheStartDirectoryIsRemoved) {
    Scene scene;
    const fs::path start = scene.dir / "start";
    fs::create_directory(start);
    std::string keys = "x";
    for (int n = 0; n < 300; ++n) keys += " dump:d.txt";
    Background run({start, {"--data", scene.dir.path().string(), "--headless", "--keys", keys}});
    ASSERT_TRUE(eventually([&] { return fs::exists(start / "d.txt"); }));
    ASSERT_TRUE(run.stop()) << "the run ended first";
    fs::remove_all(start);
    run.resume();
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 3);
    std::istringstream lines(r.err);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    do EXPECT_EQ(line, "npp-mnemo: " + (start / "d.txt").string() + ": No such file or directory");
    while (std::getline(lines, line));
    EXPECT_EQ(names(directory_contents(scene.dir.path())),
              "191.bmp (file) 58.bmp (file) vga.drv (file) ");
}

// --- Outputs written ---------------------------------------------------------------------

TEST(Outputs, ADumpReplacesTheOldFileWholeAndLeavesNothingElse) {
    Scene scene;
    write_file(scene.dir / "d.txt", "an earlier dump\n");
    const auto before = directory_contents(scene.dir.path());
    const RunResult r = run_headless(scene.dir.path(), "x,dump:d.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string dump = read_file(scene.dir / "d.txt");
    EXPECT_EQ(dump.size(), graphics_dump_size);
    GraphicsDump parsed;
    EXPECT_TRUE(parse_graphics_dump(dump, parsed));
    const auto after = directory_contents(scene.dir.path());
    EXPECT_EQ(names(after), names(before));
}

// As for any new file, the mode is 0666 less the umask.
TEST(Outputs, ANewFileHasTheModeOfAnyNewFile) {
    Scene scene;
    const mode_t umask_as_found = ::umask(027);
    const RunResult r = run_headless(scene.dir.path(), "x,shot:s.png,dump:d.txt");
    ::umask(umask_as_found);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"s.png", "d.txt"}) {
        struct stat st {};
        ASSERT_EQ(::stat((scene.dir / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    }
}

// A link to a file: the file is replaced, the link stays. A link to nothing gives way to the
// file, and nothing is made where it pointed.
TEST(Outputs, ALinkToAFileIsFollowedAndALinkToNothingReplaced) {
    Scene scene;
    fs::create_directory(scene.dir / "shots");
    write_file(scene.dir / "shots" / "menu.png", "an earlier shot");
    fs::create_symlink("shots/menu.png", scene.dir / "menu.png");
    fs::create_symlink("gone.txt", scene.dir / "d.txt");
    const RunResult r = run_headless(scene.dir.path(), "x,shot:menu.png,dump:d.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(scene.dir / "menu.png"));
    Picture shot;
    ASSERT_TRUE(read_png((scene.dir / "shots" / "menu.png").string(), shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(names(directory_contents(scene.dir / "shots")), "menu.png (file) ");
    EXPECT_FALSE(fs::is_symlink(scene.dir / "d.txt"));
    EXPECT_EQ(read_file(scene.dir / "d.txt").size(), graphics_dump_size);
    EXPECT_FALSE(fs::exists(scene.dir / "gone.txt"));
}

} // namespace
