// A file made as it goes (output_file::Stream): its bytes under a hidden temporary of its own
// beside the name, made exclusively; the name taken once the file is complete, and nothing
// left when it is not.
#include "process/output_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <regex>
#include <set>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Takes output_file::Stream through open and write to its possible ends: finish, abandon, or
// destruction with neither. The directory is listed as well as the file read, because a leftover
// temporary shows only in the listing. Later tests cover the order of mixed writes, a link at the
// output name, and names that open must refuse without making anything.
TEST(OutputStream, WritesUnderAHiddenNameOfItsOwnAndTakesTheNameWhenFinished) {
    TempDir dir;
    const std::string path = (dir / "run.gif").string();
    std::string error;
    auto first = output_file::Stream::open(path, error);
    auto second = output_file::Stream::open(path, error);
    ASSERT_TRUE(first && second) << error;
    const std::set<std::string> temporaries = names_in(dir.path());
    ASSERT_EQ(temporaries.size(), 2u);
    // The shape is a dot, the output's name, a dot and six letters or digits, as in
    // .run.gif.a1B2c3. Two different names show that the streams do not share a temporary.
    for (const std::string& name : temporaries)
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.run\.gif\.[A-Za-z0-9]{6})"))) << name;
    ASSERT_TRUE(first->write("first", 5));
    ASSERT_TRUE(second->write("second", 6));
    // Finished in the opposite order to opening: the name goes to whichever stream finishes last,
    // and the first stream's bytes survive the other taking the name.
    ASSERT_TRUE(second->finish(error)) << error;
    EXPECT_EQ(read_file(path), "second");
    ASSERT_TRUE(first->finish(error)) << error;
    EXPECT_EQ(read_file(path), "first");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"run.gif"});
}

TEST(OutputStream, AnAbandonedFileLeavesNothingAndTheOldFileAsItWas) {
    TempDir dir;
    write_file(dir / "run.gif", "old");
    std::string error;
    {
        auto s = output_file::Stream::open((dir / "run.gif").string(), error);
        ASSERT_TRUE(s) << error;
        ASSERT_TRUE(s->write("new", 3));
        // After abandon, finish has to report failure and leave the name alone, so a caller that
        // still calls it cannot replace the old file.
        s->abandon();
        EXPECT_FALSE(s->finish(error));
    }
    {
        auto s = output_file::Stream::open((dir / "run.gif").string(), error);
        ASSERT_TRUE(s) << error;
        // Neither finish nor abandon follows: leaving the scope must by itself drop the temporary
        // and keep "old".
        ASSERT_TRUE(s->write("dropped", 7));
    }
    EXPECT_EQ(read_file(dir / "run.gif"), "old");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"run.gif"});
}

// Writes small and large, in turn: the file holds them in their order, whole.
TEST(OutputStream, HoldsSmallAndLargeWritesInTheirOrder) {
    TempDir dir;
    std::string error;
    auto s = output_file::Stream::open((dir / "run.mp4").string(), error);
    ASSERT_TRUE(s) << error;
    std::string want;
    for (const std::size_t size : {std::size_t{5}, std::size_t{200'000}, std::size_t{7},
                                   std::size_t{70'000}, std::size_t{65'536}, std::size_t{3}}) {
        // The letter comes from the length so far, modulo 26. The six parts start at 0, 5, 200005,
        // 200012, 270012 and 335548, which gives a, f, n, u, c and s. As no letter repeats, a part
        // that is lost or out of order changes the contents.
        const std::string part(size, static_cast<char>('a' + want.size() % 26));
        ASSERT_TRUE(s->write(part.data(), part.size()));
        want += part;
    }
    ASSERT_TRUE(s->finish(error)) << error;
    EXPECT_EQ(read_file(dir / "run.mp4"), want);
}

// A link to a file: the file is replaced, the link stays; its temporary is beside the file.
TEST(OutputStream, ALinkToAFileIsFollowed) {
    TempDir dir;
    fs::create_directory(dir / "gifs");
    write_file(dir / "gifs" / "run.gif", "old");
    // The target is relative, so it is resolved from the directory holding the link, not from the
    // working directory.
    fs::create_symlink("gifs/run.gif", dir / "run.gif");
    std::string error;
    auto s = output_file::Stream::open((dir / "run.gif").string(), error);
    ASSERT_TRUE(s) << error;
    // The old file and the temporary. This has to be counted before finish, after which run.gif
    // alone is left.
    EXPECT_EQ(names_in(dir / "gifs").size(), 2u);
    ASSERT_TRUE(s->write("new", 3));
    ASSERT_TRUE(s->finish(error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "run.gif"));
    EXPECT_EQ(read_file(dir / "gifs" / "run.gif"), "new");
    EXPECT_EQ(names_in(dir / "gifs"), std::set<std::string>{"run.gif"});
}

// A path starting with a slash is used as it is; any other is taken inside the test's own
// directory.
struct NotAFile {
    const char* name;
    const char* path;
    const char* reason;
    friend void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }
};

class StreamRefusal : public ::testing::TestWithParam<NotAFile> {};

TEST_P(StreamRefusal, IsNamedWithItsReason) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "dir");
    fs::create_symlink("pipe", dir / "to-pipe");
    fs::create_symlink("dir", dir / "to-dir");
    // Listed once the pipe, directory and links are in place, so any extra name afterwards was
    // made by the refused open.
    const auto before = names_in(dir.path());
    std::string error;
    const std::string path =
        GetParam().path[0] == '/' ? GetParam().path : (dir / GetParam().path).string();
    EXPECT_FALSE(output_file::Stream::open(path, error)) << "made";
    EXPECT_EQ(error, GetParam().reason);
    EXPECT_EQ(names_in(dir.path()), before);
}

// The capitalised reasons are the C library's texts for EISDIR and ENOENT, and the comparison is
// exact. The /proc row names a file that exists and is regular, so its refusal comes from the
// directory, where no temporary can be made.
INSTANTIATE_TEST_SUITE_P(Names, StreamRefusal,
                         ::testing::Values(NotAFile{"Fifo", "pipe", "not a regular file"},
                                           NotAFile{"Device", "/dev/null", "not a regular file"},
                                           NotAFile{"Directory", "dir", "Is a directory"},
                                           NotAFile{"LinkToAFifo", "to-pipe", "not a regular file"},
                                           NotAFile{"LinkToADirectory", "to-dir", "Is a directory"},
                                           NotAFile{"MissingDirectory", "missing/run.gif",
                                                    "No such file or directory"},
                                           NotAFile{"MissingDirectoryWithASlash", "missing/",
                                                    "No such file or directory"},
                                           NotAFile{"ExistingFileOfProc", "/proc/self/status",
                                                    "its directory takes no new file"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
