// F12's save where the first place takes a new file but not its bytes (a full disk): the next
// place that takes one gets the screenshot, as when the first takes no file at all.
#include "window/screen_save.h"

#include "process/screenshot_dir.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Scene {
    explicit Scene(bool pictures_writable) {
        disk = std::make_unique<ScratchFileSystem>(dir / "start", "16k");
        fs::create_directories(dir / "home" / "Pictures");
        if (!pictures_writable) fs::remove(dir / "home" / "Pictures");
    }

    screenshot_dir::Host host() const {
        screenshot_dir::Host h = screenshot_dir::host_here();
        h.start = dir / "start";
        h.home = (dir / "home").string();
        h.config = std::nullopt;
        h.read_text = [](const fs::path&) { return std::nullopt; };
        return h;
    }

    TempDir dir;
    std::unique_ptr<ScratchFileSystem> disk;
};

struct Fallback {
    const char* name;
    bool pictures;    // the home directory has its pictures directory
    const char* goes; // where the screenshot goes, under the test's directory
    friend void PrintTo(const Fallback& c, std::ostream* os) { *os << c.name; }
};

class ScreenSave : public ::testing::TestWithParam<Fallback> {};

// The first place's failure is told of, and the screenshot saved in the next.
TEST_P(ScreenSave, AFullStartDirectoryFallsBackToTheNextPlace) {
    Scene s(GetParam().pictures);
    if (!s.disk->mounted()) GTEST_SKIP() << s.disk->why_not();
    fill_up(s.dir / "start");
    ::testing::internal::CaptureStderr();
    screen_save::save({}, s.host());
    const std::string err = ::testing::internal::GetCapturedStderr();
    const fs::path saved = s.dir / GetParam().goes / "npp-mnemo-1.png";
    EXPECT_EQ(err, "npp-mnemo: " + (s.dir / "start" / "npp-mnemo-1.png").string() +
                       ": No space left on device\n"
                       "npp-mnemo: screen saved to " +
                       saved.string() + "\n");
    Picture shot;
    EXPECT_TRUE(read_png(saved.string(), shot));
    EXPECT_EQ(names_in(s.dir / "start"), std::set<std::string>{"filler"});
}

INSTANTIATE_TEST_SUITE_P(Places, ScreenSave,
                         ::testing::Values(Fallback{"PicturesDirectory", true, "home/Pictures"},
                                           Fallback{"HomeDirectory", false, "home"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
