// The choice of the directory the program's files are read from, over made-up file systems,
// and the line that names the places looked in when vga.drv is nowhere.
#include "process/data_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Path = std::filesystem::path;

struct LookupCase {
    const char* name;
    std::optional<Path> given;
    Path current;
    Path own; // the program's directory; empty when unknown
    std::vector<Path> installed;
    std::set<Path> with_driver; // the directories that hold vga.drv
    Path dir;
    bool found;
    std::vector<Path> looked;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, ChoosesTheDirectoryAndNamesThePlacesLookedIn) {
    const LookupCase& c = GetParam();
    std::vector<Path> asked;
    const data_dir::Choice got =
        data_dir::choose(c.given, c.current, c.own, c.installed, [&](const Path& dir) {
            asked.push_back(dir);
            return c.with_driver.contains(dir);
        });
    EXPECT_EQ(got.dir, c.dir);
    EXPECT_EQ(got.found, c.found);
    EXPECT_EQ(got.looked, c.looked);
    EXPECT_EQ(asked, c.looked) << "looked in a place it does not name, or named one unseen";
}

const Path home = "/home/u/work", local = "/usr/local/share/npp-mnemo",
           share = "/usr/share/npp-mnemo", mine = "/srv/mine", built = "/home/u/npp/build/run";
const std::vector<Path> installed = {local, share};

INSTANTIATE_TEST_SUITE_P(
    Places, Lookup,
    ::testing::Values(
        LookupCase{"GivenWithTheFiles",
                   mine,
                   home,
                   built,
                   installed,
                   {mine, home, built, share},
                   mine,
                   true,
                   {mine}},
        // Exactly the directory given: the others are not looked at, even when they would do.
        LookupCase{
            "GivenWithout", mine, home, built, installed, {home, built}, mine, false, {mine}},
        LookupCase{
            "GivenRelative", Path("data"), home, built, installed, {}, "data", false, {"data"}},
        LookupCase{
            "CurrentFirst", {}, home, built, installed, {home, built, local}, home, true, {home}},
        // A program built and not installed, started from anywhere: the files beside it.
        LookupCase{"TheProgramsOwnDirectoryNext",
                   {},
                   home,
                   built,
                   installed,
                   {built, local, share},
                   built,
                   true,
                   {home, built}},
        LookupCase{"InstalledAfterTheProgramsOwn",
                   {},
                   home,
                   built,
                   installed,
                   {local, share},
                   local,
                   true,
                   {home, built, local}},
        LookupCase{"BesideTheExecutableLast",
                   {},
                   home,
                   built,
                   installed,
                   {share},
                   share,
                   true,
                   {home, built, local, share}},
        LookupCase{
            "Neither", {}, home, built, installed, {}, home, false, {home, built, local, share}},
        // /proc not there to tell where the program is: the other places alone.
        LookupCase{"TheProgramsOwnUnknown",
                   {},
                   home,
                   {},
                   installed,
                   {share},
                   share,
                   true,
                   {home, local, share}},
        // The executable in the prefix the build named: one installed place, named once.
        LookupCase{"InstalledPlacesTheSame",
                   {},
                   home,
                   "/usr/bin",
                   {share, share},
                   {},
                   home,
                   false,
                   {home, "/usr/bin", share}},
        // Started from the program's own directory (cd build/run): one place, named once.
        LookupCase{"CurrentIsTheProgramsOwn",
                   {},
                   built,
                   built,
                   installed,
                   {},
                   built,
                   false,
                   {built, local, share}},
        LookupCase{"CurrentIsTheProgramsOwnSpeltOtherwise",
                   {},
                   "/home/u/npp/build/./run/",
                   built,
                   installed,
                   {},
                   "/home/u/npp/build/./run/",
                   false,
                   {"/home/u/npp/build/./run/", local, share}},
        // Run from the installed directory itself: one place, named once.
        LookupCase{
            "CurrentIsInstalled", {}, share, built, {share}, {}, share, false, {share, built}},
        LookupCase{"CurrentIsInstalledSpeltOtherwise",
                   {},
                   "/usr/share/./npp-mnemo/",
                   built,
                   {share},
                   {},
                   "/usr/share/./npp-mnemo/",
                   false,
                   {"/usr/share/./npp-mnemo/", built}},
        // A program placed in its own data directory: that directory once, in the first place
        // it is named.
        LookupCase{"TheProgramsOwnIsInstalled",
                   {},
                   home,
                   share,
                   installed,
                   {},
                   home,
                   false,
                   {home, share, local}}),
    [](const auto& info) { return info.param.name; });

TEST(Lookup, TheLineNamesEveryPlaceLookedIn) {
    EXPECT_EQ(data_dir::not_found_message({home, false, {home, share}}),
              "vga.drv is not in /home/u/work or /usr/share/npp-mnemo (--data DIR "
              "names the directory that holds vga.drv, 191.bmp and 58.bmp)");
    EXPECT_EQ(data_dir::not_found_message({mine, false, {mine}}),
              "vga.drv is not in /srv/mine (--data DIR names the directory that "
              "holds vga.drv, 191.bmp and 58.bmp)");
}

} // namespace
