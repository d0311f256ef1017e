// A link that another user planted in a directory everyone writes in (/tmp), named as a file to
// write, as a person running the program as root meets it: --record and --record-pass, shot:
// and dump: refused before the run starts (status 2), a link planted while the run goes on
// refused when the shot is taken (status 3), and the file it names left as it was. A link that
// the kernel would follow is followed still.
#include "support/background.h"
#include "support/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

const std::string not_followed =
    "a link in a world-writable sticky directory, owned by someone else: not followed";

// The program's files, a file of ours that only we may read, and a directory as /tmp is.
struct Scene {
    TempDir dir;
    fs::path shared = dir / "shared", secret = dir / "secret";
    std::string why_not; // empty when the scene could be made

    Scene() {
        dir.add_run_files();
        write_file(secret, "secret");
        ::chmod(secret.c_str(), 0600);
        why_not = shared_directory(shared, 01777, ::geteuid());
    }

    // Another user's link in the shared directory to our file.
    std::string plant(const std::string& name) const {
        return plant_link(secret, shared / name, other_user);
    }

    void expect_untouched(const std::set<std::string>& planted) const {
        EXPECT_EQ(read_file(secret), "secret");
        struct stat st {};
        ASSERT_EQ(::stat(secret.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(names_in(shared), planted);
        std::set<std::string> names = run_files;
        names.insert({"secret", "shared"});
        EXPECT_EQ(names_in(dir.path()), names);
    }
};

struct Refused {
    const char* name;
    std::vector<std::string> args; // "@" stands for the planted link's path, as given
    std::string err;               // "@" as there too, DIR for the run's directory
    friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
};

class RefusedBeforeTheRun : public ::testing::TestWithParam<Refused> {};

// The text with each `word` in it put in for by `place`.
std::string with(std::string text, const std::string& word, const std::string& place) {
    for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += place.size())
        text.replace(at, word.size(), place);
    return text;
}

TEST_P(RefusedBeforeTheRun, StopsTheRunWithStatus2AndLeavesTheFileAsItWas) {
    const Refused& c = GetParam();
    Scene s;
    if (s.why_not.empty()) s.why_not = s.plant("planted");
    if (!s.why_not.empty()) GTEST_SKIP() << s.why_not;
    std::vector<std::string> args(c.args.size());
    std::transform(c.args.begin(), c.args.end(), args.begin(),
                   [](const std::string& a) { return with(a, "@", "shared/planted"); });
    const RunResult r = run_program(s.dir.path(), args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const std::string dir = fs::canonical(s.dir.path()).string();
    EXPECT_EQ(r.err, with(with(c.err, "DIR", dir), "@", "shared/planted"));
    s.expect_untouched({"planted"});
}

const std::string usage_hint = "\n(npp-mnemo --help lists the options)\n";

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedBeforeTheRun,
    ::testing::Values(
        // The list's earlier dump is not written: nothing runs.
        Refused{"Shot",
                {"--headless", "--keys", "dump:d.txt shot:@ x"},
                "npp-mnemo: key list token 'shot:@': " + not_followed + usage_hint},
        Refused{"Dump",
                {"--headless", "--keys", "x,DUMP:@"},
                "npp-mnemo: key list token 'DUMP:@': " + not_followed + usage_hint},
        Refused{"Record",
                {"--headless", "--keys", "dump:d.txt x", "--record", "@"},
                "npp-mnemo: cannot record the run: " + std::string("DIR/@: ") + not_followed +
                    "\n"},
        Refused{"RecordPass",
                {"--record-pass", "@"},
                "npp-mnemo: cannot record the run: " + std::string("DIR/@: ") + not_followed +
                    "\n"}),
    [](const auto& info) { return info.param.name; });

// A link the kernel would follow: ours, in the same directory, takes the shot and the recording.
TEST(PlantedLink, OneOfOursIsFollowed) {
    Scene s;
    if (!s.why_not.empty()) GTEST_SKIP() << s.why_not;
    fs::create_symlink(s.secret, s.shared / "ours");
    const RunResult r = run_program(s.dir.path(), {"--headless", "--keys", "shot:shared/ours"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(s.secret).substr(1, 3), "PNG");
    EXPECT_TRUE(fs::is_symlink(s.shared / "ours"));
}

// Standard error as a FIFO that holds all it can: the run's first line there waits until the
// test reads, which holds the run at a known place.
class HeldError {
  public:
    explicit HeldError(const fs::path& fifo) {
        ::mkfifo(fifo.c_str(), 0600);
        // Opened for reading and writing, so that neither end waits for the other.
        fd_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        const std::string block(4096, 'f');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            for (ssize_t n; (n = ::write(fd_, block.data(), size)) > 0;)
                held_ += static_cast<std::size_t>(n);
    }
    ~HeldError() { ::close(fd_); }
    HeldError(const HeldError&) = delete;
    HeldError& operator=(const HeldError&) = delete;
    bool made() const { return fd_ >= 0 && held_ > 0; }

    // The bytes of the test's own taken out: the run writes on.
    void release() {
        char buffer[4096];
        while (held_ > 0) {
            const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, held_));
            if (n > 0) held_ -= static_cast<std::size_t>(n);
        }
    }

    // What the run wrote, once it has ended.
    std::string written() const {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

  private:
    int fd_ = -1;
    std::size_t held_ = 0;
};

// A link planted after the key list was read, while the run is held before the shot: refused
// when the shot is taken, named, and the run ends with status 3.
TEST(PlantedLink, OnePlantedDuringTheRunIsRefusedWhenTheShotIsTaken) {
    Scene s;
    if (!s.why_not.empty()) GTEST_SKIP() << s.why_not;
    HeldError err(s.dir / "err");
    ASSERT_TRUE(err.made());
    // first.png says the run has begun; the line for missing/ then waits for the test.
    Background run({s.dir.path(),
                    {"-c", "exec \"$0\" \"$@\" 2>err", NPP_BINARY, "--headless", "--keys",
                     "shot:first.png shot:missing/shot.png shot:shared/planted x"},
                    {},
                    {},
                    "/bin/sh"});
    ASSERT_TRUE(eventually([&] { return fs::exists(s.dir / "first.png"); }));
    const std::string why = s.plant("planted");
    err.release();
    const RunResult r = run.wait();
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_EQ(r.status, 3);
    const std::string dir = fs::canonical(s.dir.path()).string();
    EXPECT_EQ(err.written(), "npp-mnemo: " + dir +
                                 "/missing/shot.png: No such file or directory\n" +
                                 "npp-mnemo: " + dir + "/shared/planted: " + not_followed + "\n");
    fs::remove(s.dir / "first.png");
    fs::remove(s.dir / "err");
    s.expect_untouched({"planted"});
}

} // namespace
