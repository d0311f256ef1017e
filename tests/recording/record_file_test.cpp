// --record's file as a shot's: a name that is not a file refused before the run starts, a link
// to a file followed, the file written under a temporary of its own beside it (nothing planted
// there followed or waited for, no other run's file shared), and a limit on the size of files a
// failed write like a full disk's.
#include "support/background.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
#include <set>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A directory with the program's files.
struct Scene {
    Scene() { dir.add_run_files(); }
    TempDir dir;
};

std::set<std::string> with(std::set<std::string> names, const std::set<std::string>& more) {
    names.insert(more.begin(), more.end());
    return names;
}

RunResult record(const Scene& s, const std::string& keys, const std::string& path) {
    return run_program(s.dir.path(), {"--headless", "--keys", keys, "--record", path});
}

struct Refused {
    const char* name;
    std::string path;                   // under the scene's directory
    std::function<void(Scene&)> set_up; // makes what is at the path
    std::string reason;                 // the end of the message
    std::string kept;                   // what is at the path, as directory_contents says
    friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

class RefusedRecording : public ::testing::TestWithParam<Refused> {};

// What is not a file is refused as shot: refuses it: one line, status 2, nothing of the run, and
// what was there as it was.
TEST_P(RefusedRecording, StopsTheRunBeforeItStartsAndLeavesTheNameAsItWas) {
    const Refused& c = GetParam();
    Scene s;
    c.set_up(s);
    if (HasFatalFailure() || IsSkipped()) return;
    const auto before = directory_contents(s.dir.path());
    const RunResult r = record(s, "shot:s.png x", c.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: " + (s.dir / c.path).string() + ": " +
                         c.reason + "\n");
    EXPECT_TRUE(directory_contents(s.dir.path()) == before)
        << "now: " << ::testing::PrintToString(names_in(s.dir.path()));
    EXPECT_EQ(directory_contents(s.dir.path())[c.path], c.kept);
}

void fifo(const fs::path& p) {
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    NotAFile, RefusedRecording,
    ::testing::Values(Refused{"Fifo", "pipe", [](Scene& s) { fifo(s.dir / "pipe"); },
                              "not a regular file", "fifo"},
                      // A device node of the test's own (the null device), not the system's.
                      Refused{"DeviceNode", "null",
                              [](Scene& s) {
                                  if (::mknod((s.dir / "null").c_str(), S_IFCHR | 0666,
                                              makedev(1, 3)) != 0)
                                      GTEST_SKIP() << "cannot make a device node here";
                              },
                              "not a regular file", "other"},
                      Refused{"LinkToAFifo", "pipe.gif",
                              [](Scene& s) {
                                  fifo(s.dir / "pipe");
                                  fs::create_symlink("pipe", s.dir / "pipe.gif");
                              },
                              "not a regular file", "link to pipe"},
                      Refused{"LinkToADevice", "null.gif",
                              [](Scene& s) { fs::create_symlink("/dev/null", s.dir / "null.gif"); },
                              "not a regular file", "link to /dev/null"},
                      Refused{"LinkToADirectory", "dir.gif",
                              [](Scene& s) {
                                  fs::create_directory(s.dir / "dir");
                                  fs::create_symlink("dir", s.dir / "dir.gif");
                              },
                              "Is a directory", "link to dir"},
                      // "dir/" names a directory that is not there: said so, not that it is one.
                      Refused{"MissingDirectoryWithASlash", "newdir/", [](Scene&) {},
                              "No such file or directory", ""}),
    [](const auto& info) { return info.param.name; });

// A link to a file: the file it names takes the GIF, the link stays. A link to nothing gives way
// to the file, and nothing is made where it pointed.
TEST(RecordingFile, ALinkToAFileIsFollowedAndALinkToNothingReplaced) {
    Scene s;
    fs::create_directory(s.dir / "gifs");
    write_file(s.dir / "gifs" / "run.gif", "an earlier recording");
    fs::create_symlink("gifs/run.gif", s.dir / "run.gif");
    RunResult r = record(s, "x", "run.gif");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(s.dir / "run.gif"));
    EXPECT_TRUE(whole_gif(read_file(s.dir / "gifs" / "run.gif")));
    EXPECT_EQ(names_in(s.dir / "gifs"), std::set<std::string>{"run.gif"});
    EXPECT_EQ(names_in(s.dir.path()), with(run_files, {"gifs", "run.gif"}));

    fs::create_symlink("gone.gif", s.dir / "new.gif");
    r = record(s, "x", "new.gif");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::is_symlink(s.dir / "new.gif"));
    EXPECT_TRUE(whole_gif(read_file(s.dir / "new.gif")));
    EXPECT_EQ(names_in(s.dir.path()), with(run_files, {"gifs", "run.gif", "new.gif"}));
}

// Whatever stands at NAME.part, the name a recording's temporary once had, is neither followed
// (a link's target overwritten) nor waited on (a FIFO's open), nor replaced.
TEST(RecordingFile, NothingPlantedBesideTheNameIsFollowedOrWaitedFor) {
    Scene s;
    write_file(s.dir / "victim", "not to be written");
    fs::create_symlink("victim", s.dir / "run.gif.part");
    fifo(s.dir / "other.gif.part");
    const auto planted = directory_contents(s.dir.path());
    for (const char* name : {"run.gif", "other.gif"}) {
        Background run({s.dir.path(), {"--headless", "--keys", "x", "--record", name}});
        ASSERT_TRUE(eventually([&] { return fs::exists(s.dir / name); }))
            << name << ": the run hangs";
        const RunResult r = run.wait();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(whole_gif(read_file(s.dir / name))) << name;
    }
    auto now = directory_contents(s.dir.path());
    now.erase("run.gif");
    now.erase("other.gif");
    EXPECT_TRUE(now == planted) << ::testing::PrintToString(names_in(s.dir.path()));
}

// Two runs recording to one name at once: each writes a file of its own, and each that ends
// with 0 has put its own whole GIF at the name; the later one to finish is what stays.
TEST(RecordingFile, TwoRunsToOneNameEachLeaveTheirOwnWholeGif) {
    Scene s;
    const std::string long_keys = "x enter wait:1000000 esc", short_keys = "x wait:200";
    ASSERT_EQ(record(s, long_keys, "long.gif").status, 0);
    ASSERT_EQ(record(s, short_keys, "short.gif").status, 0);
    const std::string long_gif = read_file(s.dir / "long.gif"),
                      short_gif = read_file(s.dir / "short.gif");
    ASSERT_NE(long_gif, short_gif);

    // The first run is held while its file is being written; the second runs whole meanwhile.
    Background first({s.dir.path(), {"--headless", "--keys", long_keys, "--record", "run.gif"}});
    ASSERT_TRUE(eventually([&] { return !hidden_names(s.dir.path()).empty(); }));
    ASSERT_TRUE(first.stop());
    const RunResult second = record(s, short_keys, "run.gif");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(read_file(s.dir / "run.gif") == short_gif) << "the second run's GIF";
    first.resume();
    const RunResult r = first.wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(read_file(s.dir / "run.gif") == long_gif) << "the first run's GIF, renamed later";
    EXPECT_EQ(names_in(s.dir.path()), with(run_files, {"long.gif", "short.gif", "run.gif"}));
}

// A name as long as a directory entry can be: its temporary's name is cut to fit, and the
// recording is made.
TEST(RecordingFile, ANameOfTheLongestLengthIsRecorded) {
    Scene s;
    const std::string name = std::string(NAME_MAX - 4, 'r') + ".gif";
    const RunResult r = record(s, "x", name);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(whole_gif(read_file(s.dir / name)));
    EXPECT_EQ(names_in(s.dir.path()), with(run_files, {name}));
}

// The directory the run started in removed before it starts: a relative name has no directory
// to go to (the program runs in its data directory, which must not take it).
TEST(RecordingFile, ARelativeNameIsRefusedWhenTheStartDirectoryIsGone) {
    Scene s;
    fs::create_directory(s.dir / "start");
    const RunResult r =
        run_program(s.dir / "start",
                    {"-c", "rmdir ../start && exec \"$0\" \"$@\"", NPP_BINARY, "--data",
                     s.dir.path().string(), "--headless", "--keys", "x", "--record", "run.gif"},
                    "", "/bin/sh");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: run.gif: the directory the run started "
                     "in is gone\n");
    EXPECT_EQ(names_in(s.dir.path()), run_files);
}

// Beyond the largest file the process may write, with the limit's signal as it comes (its
// default ends the process): a failed write, as on a full disk.
TEST(RecordingFile, BeyondTheFileSizeLimitTheRunEndsWithStatus3AndNoFile) {
    Scene s;
    Background run({s.dir.path(),
                    {"--headless", "--keys", "x enter wait:30000 esc", "--record", "run.gif"},
                    {{RLIMIT_FSIZE, 16 * 1024}}});
    const RunResult r = run.wait();
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "npp-mnemo: cannot record the run: " + (s.dir / "run.gif").string() +
                         ": File too large\n");
    EXPECT_EQ(names_in(s.dir.path()), run_files);
}

} // namespace
