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
        data_dir::choose(c.given, c.current, c.installed, [&](const Path& dir) {
            asked.push_back(dir);
            return c.with_driver.contains(dir);
        });
    EXPECT_EQ(got.dir, c.dir);
    EXPECT_EQ(got.found, c.found);
    EXPECT_EQ(got.looked, c.looked);
    EXPECT_EQ(asked, c.looked) << "looked in a place it does not name, or named one unseen";
}

const Path home = "/home/u/work", local = "/usr/local/share/npp-mnemo",
           share = "/usr/share/npp-mnemo", mine = "/srv/mine";
const std::vector<Path> installed = {local, share};

INSTANTIATE_TEST_SUITE_P(
    Places, Lookup,
    ::testing::Values(
        LookupCase{
            "GivenWithTheFiles", mine, home, installed, {mine, home, share}, mine, true, {mine}},
        // Exactly the directory given: the others are not looked at, even when they would do.
        LookupCase{"GivenWithout", mine, home, installed, {home, share}, mine, false, {mine}},
        LookupCase{"GivenRelative", Path("data"), home, installed, {}, "data", false, {"data"}},
        LookupCase{"CurrentFirst", {}, home, installed, {home, local, share}, home, true, {home}},
        LookupCase{
            "InstalledNext", {}, home, installed, {local, share}, local, true, {home, local}},
        LookupCase{"BesideTheExecutableLast",
                   {},
                   home,
                   installed,
                   {share},
                   share,
                   true,
                   {home, local, share}},
        LookupCase{"Neither", {}, home, installed, {}, home, false, {home, local, share}},
        // The executable in the prefix the build named: one installed place, named once.
        LookupCase{
            "InstalledPlacesTheSame", {}, home, {share, share}, {}, home, false, {home, share}},
        // Run from the installed directory itself: one place, named once.
        LookupCase{"CurrentIsInstalled", {}, share, {share}, {}, share, false, {share}},
        LookupCase{"CurrentIsInstalledSpeltOtherwise",
                   {},
                   "/usr/share/./npp-mnemo/",
                   {share},
                   {},
                   "/usr/share/./npp-mnemo/",
                   false,
                   {"/usr/share/./npp-mnemo/"}}),
    [](const auto& info) { return info.param.name; });

TEST(Lookup, TheLineNamesEveryPlaceLookedIn) {
    EXPECT_EQ(data_dir::not_found_message({home, false, {home, share}}),
              "npp-mnemo: vga.drv is not in /home/u/work or /usr/share/npp-mnemo (--data DIR "
              "names the directory that holds vga.drv, 191.bmp and 58.bmp)");
    EXPECT_EQ(data_dir::not_found_message({mine, false, {mine}}),
              "npp-mnemo: vga.drv is not in /srv/mine (--data DIR names the directory that "
              "holds vga.drv, 191.bmp and 58.bmp)");
}

} // namespace
