// Where the window's screenshots go, over made-up homes and file systems: the start directory,
// the pictures directory of user-dirs.dirs or ~/Pictures, the home directory, or nowhere; and
// the first free name.
#include "process/screenshot_dir.h"

#include "support/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Path = std::filesystem::path;

// Follows the choice of a screenshot directory in stages: the pictures entry taken from the text
// of user-dirs.dirs, the order in which directories are probed, the real reader of that file, and
// the line shown when no directory will do. The first two stages are tables, with homes, file
// texts and writable directories supplied as data. The reader is tested through host_here on real
// temporary files. It remembers a path's text between calls, so a test that needs new contents
// needs a new path.
struct UserDirsCase {
    const char* name;
    std::string text;
    std::optional<std::string> home;
    std::optional<Path> pictures;
    friend void PrintTo(const UserDirsCase& c, std::ostream* os) { *os << c.name; }
};

class UserDirs : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirs, GivesThePicturesDirectory) {
    const UserDirsCase& c = GetParam();
    // Paths compare element by element, so "/home/u/" and "/home/u" differ: the HomeItself row
    // expects the trailing slash to be kept.
    EXPECT_EQ(screenshot_dir::pictures_dir(c.text, c.home), c.pictures);
}

// The entries around the pictures line check that the other keys are passed over, and the folder's
// name checks that text beyond ASCII comes through unchanged.
const std::string written_by_the_tool = "# This file is written by xdg-user-dirs-update\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                        "XDG_PICTURES_DIR=\"$HOME/Зображення\"\n"
                                        "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

// Two rows need a close look. In BlankAndEscaped the file itself holds "$HOME/My \"Pics\"", so the
// backslashes must be dropped and the inner quotes kept. In OtherVariable, replacing $HOME as a
// mere prefix would turn $HOMEX/pics into /home/uX/pics; the variable's name has to end there, so
// the row expects no directory.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDirs,
    ::testing::Values(
        UserDirsCase{"AsTheToolWritesIt", written_by_the_tool, "/home/u", "/home/u/Зображення"},
        UserDirsCase{"Absolute", "XDG_PICTURES_DIR=\"/data/pics\"\n", "/home/u", "/data/pics"},
        UserDirsCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/pics # mine\n", "/home/u", "/home/u/pics"},
        UserDirsCase{"BlankAndEscaped", "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/u",
                     "/home/u/My \"Pics\""},
        // A directory switched off is set to the home directory itself.
        UserDirsCase{"HomeItself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/u", "/home/u/"},
        UserDirsCase{"TheLastCounts",
                     "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u",
                     "/home/u/b"},
        UserDirsCase{"Commented", "#XDG_PICTURES_DIR=\"$HOME/a\"\n", "/home/u", std::nullopt},
        UserDirsCase{"NotSet", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u", std::nullopt},
        UserDirsCase{"OtherNameEndingTheSame", "MY_XDG_PICTURES_DIR=\"/x\"\n", "/home/u",
                     std::nullopt},
        UserDirsCase{"Relative", "XDG_PICTURES_DIR=\"pics\"\n", "/home/u", std::nullopt},
        UserDirsCase{"OtherVariable", "XDG_PICTURES_DIR=\"$HOMEX/pics\"\n", "/home/u",
                     std::nullopt},
        UserDirsCase{"NoHomeToExpand", "XDG_PICTURES_DIR=\"$HOME/pics\"\n", std::nullopt,
                     std::nullopt},
        UserDirsCase{"Empty", "", "/home/u", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A directory missing from writable stands for one that is absent or read-only alike. The tried
// list is in probing order and includes the chosen directory, when there is one.
struct PlaceCase {
    const char* name;
    std::optional<std::string> home, config;
    std::map<Path, std::string> files; // readable files and their text
    std::set<Path> writable;
    std::optional<Path> dir;
    std::vector<Path> tried;
    bool pictures_first = false; // a window started from the desktop
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, IsTheFirstThatTakesAFile) {
    const PlaceCase& c = GetParam();
    // Filled by the probe callback below, as a record of the real calls that does not depend on
    // what choose reports.
    std::vector<Path> probed;
    // The members are given by position, so this order must match Host. The callbacks hold
    // references to c and probed, which both outlive the call to choose.
    const screenshot_dir::Host host{"/work/start",
                                    c.home,
                                    c.config,
                                    [&](const Path& p) -> std::optional<std::string> {
                                        // A path that the row does not list reads as a file that
                                        // cannot be had, which is different from one with empty
                                        // text.
                                        const auto f = c.files.find(p);
                                        if (f == c.files.end()) return std::nullopt;
                                        return f->second;
                                    },
                                    [&](const Path& p) {
                                        probed.push_back(p);
                                        return c.writable.contains(p);
                                    },
                                    c.pictures_first};
    const screenshot_dir::Choice got = screenshot_dir::choose(host);
    EXPECT_EQ(got.dir, c.dir);
    EXPECT_EQ(got.tried, c.tried);
    // Both the report and the real calls must equal the row's list, so a directory probed twice,
    // or probed after one that took a file, fails the test.
    EXPECT_EQ(probed, c.tried);
}

// The same path as the literal given to Host above. The rows compare against this one, so the two
// must change together.
const Path start = "/work/start";
const std::string pics_in_home = "XDG_PICTURES_DIR=\"$HOME/Зображення\"\n";
// Where the file is looked for when the config directory is unset or relative, with /home/u as the
// home.
const Path user_dirs = "/home/u/.config/user-dirs.dirs";

// A directory named in user-dirs.dirs takes the place of ~/Pictures instead of coming before it:
// HomeWhenNoPictures goes from the named one straight to /home/u. Probing stops at the first
// success. In DesktopStartWhenNoPictures, /home/u/Pictures fails, the start directory succeeds,
// and /home/u is not probed although it is writable.
INSTANTIATE_TEST_SUITE_P(
    Homes, Place,
    ::testing::Values(
        PlaceCase{"StartWritable", "/home/u", {}, {}, {start, "/home/u"}, start, {start}},
        PlaceCase{"PicturesOfUserDirs",
                  "/home/u",
                  {},
                  {{user_dirs, pics_in_home}},
                  {"/home/u/Зображення", "/home/u/Pictures", "/home/u"},
                  "/home/u/Зображення",
                  {start, "/home/u/Зображення"}},
        PlaceCase{"UserDirsUnderXdgConfigHome",
                  "/home/u",
                  "/etc/cfg",
                  {{"/etc/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/data/p\"\n"},
                   {user_dirs, pics_in_home}},
                  {"/data/p"},
                  "/data/p",
                  {start, "/data/p"}},
        // A relative XDG_CONFIG_HOME is to be passed over, as the base directory rules say.
        PlaceCase{"RelativeXdgConfigHome",
                  "/home/u",
                  "cfg",
                  {{user_dirs, pics_in_home}},
                  {"/home/u/Зображення"},
                  "/home/u/Зображення",
                  {start, "/home/u/Зображення"}},
        PlaceCase{"PicturesWithoutUserDirs",
                  "/home/u",
                  {},
                  {},
                  {"/home/u/Pictures", "/home/u"},
                  "/home/u/Pictures",
                  {start, "/home/u/Pictures"}},
        // ~/Pictures missing (not writable, then) or read-only: the home directory.
        PlaceCase{"HomeWhenNoPictures",
                  "/home/u",
                  {},
                  {{user_dirs, pics_in_home}},
                  {"/home/u"},
                  "/home/u",
                  {start, "/home/u/Зображення", "/home/u"}},
        PlaceCase{"NowhereWritable",
                  "/home/u",
                  {},
                  {},
                  {},
                  std::nullopt,
                  {start, "/home/u/Pictures", "/home/u"}},
        PlaceCase{"NoHome", {}, {}, {}, {"/home/u"}, std::nullopt, {start}},
        // Pictures switched off in user-dirs.dirs: the home directory, tried once.
        PlaceCase{"PicturesAreHome",
                  "/home/u",
                  {},
                  {{user_dirs, "XDG_PICTURES_DIR=\"$HOME\"\n"}},
                  {},
                  std::nullopt,
                  {start, "/home/u"}},
        // Started from the desktop: the pictures directory, else the start directory, else the
        // home directory.
        PlaceCase{"DesktopPicturesOfUserDirs",
                  "/home/u",
                  {},
                  {{user_dirs, pics_in_home}},
                  {start, "/home/u/Зображення"},
                  "/home/u/Зображення",
                  {"/home/u/Зображення"},
                  true},
        PlaceCase{"DesktopPicturesWithoutUserDirs",
                  "/home/u",
                  {},
                  {},
                  {start, "/home/u/Pictures"},
                  "/home/u/Pictures",
                  {"/home/u/Pictures"},
                  true},
        PlaceCase{"DesktopStartWhenNoPictures",
                  "/home/u",
                  {},
                  {},
                  {start, "/home/u"},
                  start,
                  {"/home/u/Pictures", start},
                  true},
        PlaceCase{"DesktopHomeLast",
                  "/home/u",
                  {},
                  {{user_dirs, pics_in_home}},
                  {"/home/u"},
                  "/home/u",
                  {"/home/u/Зображення", start, "/home/u"},
                  true},
        PlaceCase{"DesktopNowhereWritable",
                  "/home/u",
                  {},
                  {},
                  {},
                  std::nullopt,
                  {"/home/u/Pictures", start, "/home/u"},
                  true}),
    [](const auto& info) { return info.param.name; });

// The user's folders file as this process reads it: only a regular file of a sane size, so
// that a FIFO there is never waited on and a link to /dev/zero never read without end.
TEST(UserDirsFile, IsReadOnlyWhenARegularFileOfASaneSize) {
    TempDir dir;
    // The reader alone is kept, to be handed to a thread for each case below. The answers differ
    // from path to path, so whatever it remembers has to be kept by path.
    const auto read = screenshot_dir::host_here().read_text;
    struct Case {
        const char* name;
        // Returns nothing, as ASSERT_EQ in the FIFO's maker requires.
        std::function<void(const Path&)> make;
        // An empty file was read and gives empty text; nullopt means that the reader refused it or
        // found nothing.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"regular", [](const Path& p) { write_file(p, pics_in_home); }, pics_in_home},
        {"empty", [](const Path& p) { write_file(p, ""); }, ""},
        {"fifo", [](const Path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, std::nullopt},
        {"link-to-dev-zero", [](const Path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         std::nullopt},
        {"huge",
         [](const Path& p) {
             // Created empty and then stretched to 1 << 30 bytes, which is 1 GiB. Where the file
             // system supports sparse files this takes hardly any disk space.
             std::ofstream(p).close();
             std::filesystem::resize_file(p, 1 << 30);
         },
         std::nullopt},
        {"directory", [](const Path& p) { std::filesystem::create_directory(p); }, std::nullopt},
        {"missing", [](const Path&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case has a name of its own, so no remembered text or leftover file from an earlier
        // one gets in its way.
        const Path path = dir / c.name;
        c.make(path);
        // Read on a thread of its own: a read that waits on the FIFO is let go by a writer
        // that comes and goes, and fails the test instead of hanging it.
        auto text = std::async(std::launch::async, read, path);
        if (text.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // This failure must not return from the test: the future of std::async waits for its
            // thread when destroyed, so leaving before the FIFO is released would hang. O_NONBLOCK
            // keeps the writer's open from waiting in its turn if no reader is there.
            ADD_FAILURE() << c.name << ": the read waits";
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(text.get(), c.text) << c.name;
    }
}

// Read at the first screenshot, not again at every one.
TEST(UserDirsFile, IsReadOnce) {
    TempDir dir;
    const Path path = dir / "user-dirs.dirs";
    write_file(path, "XDG_PICTURES_DIR=\"/a\"\n");
    EXPECT_EQ(screenshot_dir::host_here().read_text(path), "XDG_PICTURES_DIR=\"/a\"\n");
    // The file now says /b, yet the next read must still give /a. As host_here is called afresh
    // each time, the remembered text has to outlast a single call. A change to the user's folders
    // file is therefore not noticed while the program runs.
    write_file(path, "XDG_PICTURES_DIR=\"/b\"\n");
    EXPECT_EQ(screenshot_dir::host_here().read_text(path), "XDG_PICTURES_DIR=\"/a\"\n");
}

TEST(Place, TheLineNamesEveryDirectoryTried) {
    // The Choice is made by hand, with no directory and two tried, so just the wording is tested:
    // the paths stay in probing order, joined by a comma and a space.
    EXPECT_EQ(screenshot_dir::nowhere_message({std::nullopt, {start, "/home/u"}}),
              "cannot save the screen: no directory takes a new file (tried "
              "/work/start, /home/u)");
}

} // namespace
