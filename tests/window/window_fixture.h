// What the window tests share: a directory to run in with the program's files, an X server of
// the test's own, the program started there, and the headless shots its window is held to.
#pragma once

#include "screen_check.h"
#include "x_session.h"

#include "support/background.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace window_testing {

using namespace testing_support;

inline constexpr milliseconds
    patience(15000); // for the window and its screens to show, under ASan too

// What the flow animation changes of the diagram, at whatever moment of its pass: the flows'
// light green pipes and their white and red dashes, and the steam generator that its sweep
// erases.
inline const Moving flows{{0x55FF55, 0xFFFFFF, 0xAA0000}, {359, 65, 59, 71}};

inline Picture read_shot(const std::filesystem::path& path) {
    Picture p;
    EXPECT_TRUE(read_png(path.string(), p)) << path;
    return p;
}

// A directory to run in, with what the program reads, and an X server of the test's own.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = XServer::missing_tools();
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
        dir.add_run_files();
        x = std::make_unique<XServer>(screen.first, screen.second);
    }

    // The program started in its window; the window's id, 0 when none shows.
    unsigned long start(const std::vector<std::string>& args = {"--scale", "2"},
                        const std::string& binary = NPP_BINARY) {
        std::vector<std::string> argv{binary};
        argv.insert(argv.end(), args.begin(), args.end());
        program = std::make_unique<Process>(argv, x->on_screen(dir.path()));
        return x->find_window(patience);
    }

    // Headless shots of the moments of a key list; their files are named in it.
    void headless(const std::string& keys) {
        const RunResult r = run_headless(dir.path(), keys);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // Looks at the window until it shows the screen, or the time is up: empty, or the last
    // difference seen. What moves may differ, as `moving` says (see mismatch).
    std::string shows(unsigned long window, const Picture& screen, const Moving& moving = {}) {
        std::string why;
        eventually([&] { return (why = mismatch(x->capture(window), screen, moving)).empty(); },
                   patience);
        return why;
    }

    // Brings the run to a moment, as the window shows it: the title page; the menu, one Return
    // on; or the animation under way, two Returns on, once the window shows the menu no more.
    void reach(unsigned long window, int returns) {
        headless("shot:" + (dir / "title.png").string() +
                 " enter shot:" + (dir / "menu.png").string() + " esc");
        ASSERT_EQ(shows(window, read_shot(dir / "title.png")), "") << "the title page";
        if (returns == 0) return;
        x->type(window, {"Return"});
        const Picture menu = read_shot(dir / "menu.png");
        ASSERT_EQ(shows(window, menu), "") << "the menu";
        if (returns == 1) return;
        x->type(window, {"Return"});
        ASSERT_TRUE(
            eventually([&] { return !mismatch(x->capture(window), menu).empty(); }, patience))
            << "the animation did not start";
    }

    std::pair<int, int> screen{1280, 1024}; // the X server's, set before SetUp
    TempDir dir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Process> program;
};

} // namespace window_testing
