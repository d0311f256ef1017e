// The terminfo entry looked for as unibilium's search comes to it, with the environment the
// test sets: the first one found decides, a regular file read, anything else not.
#include "terminal/terminfo_entry.h"

#include "support/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testing_support::TempDir;

// The search's variables, for one test (each runs in a process of its own).
void search_in(const TempDir& dir, const std::string& dirs) {
    ::setenv("HOME", dir.path().c_str(), 1);
    ::unsetenv("TERMINFO");
    ::setenv("TERMINFO_DIRS", dirs.c_str(), 1);
}

TEST(TerminfoEntry, AFifoFurtherOnIsFoundPastDirectoriesWithoutTheEntry) {
    TempDir dir;
    std::filesystem::create_directories(dir / "b" / "78");
    ASSERT_EQ(::mkfifo((dir / "b" / "78" / "xterm").c_str(), 0600), 0);
    search_in(dir, (dir / "a").string() + ":" + (dir / "b").string());
    const auto found = terminfo_entry::unread("xterm");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, (dir / "b" / "78" / "xterm").string());
    EXPECT_STREQ(found->what, "a FIFO");
}

TEST(TerminfoEntry, ARegularEntryFoundFirstIsReadThoughAFifoFollows) {
    TempDir dir;
    std::filesystem::create_directories(dir / ".terminfo" / "x");
    testing_support::write_file(dir / ".terminfo" / "x" / "xterm", "entry");
    std::filesystem::create_directories(dir / "b" / "x");
    ASSERT_EQ(::mkfifo((dir / "b" / "x" / "xterm").c_str(), 0600), 0);
    search_in(dir, (dir / "b").string());
    EXPECT_FALSE(terminfo_entry::unread("xterm"));
    // A name with a slash, which unibilium looks nowhere for.
    EXPECT_FALSE(terminfo_entry::unread("../b/x/xterm"));
    EXPECT_FALSE(terminfo_entry::unread(terminfo_entry::no_terminfo));
}

} // namespace
