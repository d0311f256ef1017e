// --record in a real window under Xvfb: the GIF's frames are what the window showed at scale 1,
// its delays add up to the real time of the run, and a run ended by closing the window or by a
// signal still leaves a whole GIF. The GIF is read back by Pillow (gif_frames.py).
#include "screen_check.h"
#include "x_session.h"

#include "support/background.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <numeric>
#include <sstream>
#include <thread>

using namespace testing_support;
using namespace window_testing;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds patience(15000);
constexpr int hold_cs = 300; // the last screen's

struct Durations {
    bool read = false;
    std::string loop;
    std::vector<int> cs;
    int sum_before_last() const { return std::accumulate(cs.begin(), cs.end() - 1, 0); }
};

class WindowRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = XServer::missing_tools();
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
        for (const char* name : {"vga.drv", "191.bmp", "58.bmp"}) dir.add_run_file(name);
        x = std::make_unique<XServer>();
    }

    unsigned long start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{NPP_BINARY, "--record", "run.gif"};
        argv.insert(argv.end(), args.begin(), args.end());
        started = std::chrono::steady_clock::now();
        program = std::make_unique<Process>(argv, x->on_screen(dir.path()));
        return x->find_window(patience);
    }

    Durations durations() const {
        Durations d;
        const RunResult r = run_program(
            dir.path(), {GIF_FRAMES_SCRIPT, "durations", (dir / "run.gif").string()}, "", PYTHON);
        if (r.status != 0) {
            ADD_FAILURE() << "Pillow cannot read the GIF: " << r.err;
            return d;
        }
        std::istringstream lines(r.out);
        std::getline(lines, d.loop);
        for (int v; lines >> v;) d.cs.push_back(v);
        d.read = !d.cs.empty();
        return d;
    }

    // The GIF's picture at a moment of its first play.
    Picture frame_at(int ms) const {
        const std::string png = (dir / ("frame-" + std::to_string(ms) + ".png")).string();
        const RunResult r = run_program(
            dir.path(),
            {GIF_FRAMES_SCRIPT, "frame", (dir / "run.gif").string(), std::to_string(ms), png}, "",
            PYTHON);
        Picture p;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(read_png(png, p));
        return p;
    }

    // Looks at the window until it shows the screen of a headless shot.
    bool shows(unsigned long window, const Picture& screen) const {
        const auto end = std::chrono::steady_clock::now() + patience;
        do {
            if (mismatch(x->capture(window), screen).empty()) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    TempDir dir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Process> program;
    std::chrono::steady_clock::time_point started;
};

// At scale 1 the window shows the text page in 640 x 480, as the GIF does: what the window
// shows of the title page is one of the GIF's title frames (the cursor and the blinking words
// in one of their four phases), pixel for pixel. Then a whole pass: the delays up to the menu
// after it add up to the real time from the start to that menu, within 2 %.
TEST_F(WindowRecordingTest, ShowsWhatTheWindowShowedAtTheRealPace) {
    const RunResult shots = run_headless(dir.path(), "x shot:menu.png");
    ASSERT_EQ(shots.status, 0) << shots.err;
    Picture menu;
    ASSERT_TRUE(read_png((dir / "menu.png").string(), menu));

    const unsigned long window = start({"--scale", "1"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    std::vector<Picture> captured;
    const auto title_end = started + milliseconds(1500);
    while (std::chrono::steady_clock::now() < title_end) {
        captured.push_back(x->capture(window));
        std::this_thread::sleep_for(milliseconds(100));
    }
    x->type(window, {"Return"});
    ASSERT_TRUE(shows(window, menu)) << "no menu";
    x->type(window, {"Return"}); // the animation
    // A key typed during the pass ends the animation after it (typed before the first pass
    // begins, it would end it at once).
    std::this_thread::sleep_for(milliseconds(1000));
    x->type(window, {"space"});
    std::this_thread::sleep_for(milliseconds(32000)); // the pass takes 34.85 s
    ASSERT_TRUE(shows(window, menu)) << "no menu after the pass";
    const auto menu_seen = std::chrono::steady_clock::now();
    x->close(window);
    ASSERT_EQ(program->wait(patience), 0) << program->err();

    const Durations d = durations();
    ASSERT_TRUE(d.read);
    EXPECT_EQ(d.loop, "0");
    EXPECT_EQ(d.cs.back(), hold_cs);
    const double real_cs = std::chrono::duration<double, std::centi>(menu_seen - started).count();
    EXPECT_NEAR(d.sum_before_last(), real_cs, real_cs * 0.02)
        << "the GIF's time against the real time of the run to the menu after the pass";
    EXPECT_GT(d.cs.size(), 404u);

    // Each phase of the title page, 30 ms into it, as the GIF has it.
    std::vector<Picture> phases;
    for (int ms : {130, 330, 560, 790}) phases.push_back(frame_at(ms));
    int matched = 0, whole = 0;
    for (const Picture& c : captured) {
        if (c.width != 640 || c.height != 480) continue;
        ++whole;
        for (const Picture& p : phases)
            if (p.rgb == c.rgb) {
                ++matched;
                break;
            }
    }
    ASSERT_GT(whole, 5);
    // A capture may catch a present half done.
    EXPECT_GE(matched, whole - 2) << "of " << whole << " captures of the title page, " << matched
                                  << " are frames of the GIF";
}

struct Ending {
    const char* name;
    int signal; // 0: the window closed
    int status;
    friend void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }
};

class WindowRecordingEndTest : public WindowRecordingTest,
                               public ::testing::WithParamInterface<Ending> {};

// Ended in the middle of the animation, the run still leaves a whole GIF, named, without its
// temporary: the steps so far, then the last screen held. A signal ends the run with its status.
TEST_P(WindowRecordingEndTest, LeavesAWholeGif) {
    const unsigned long window = start({"--scale", "1", "--record-once"});
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    x->type(window, {"Return", "Return"});
    std::this_thread::sleep_for(milliseconds(2500));
    if (GetParam().signal)
        program->signal(GetParam().signal);
    else
        x->close(window);
    EXPECT_EQ(program->wait(patience), GetParam().status) << program->err();
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "a temporary left";
    const Durations d = durations();
    ASSERT_TRUE(d.read);
    EXPECT_EQ(d.loop, "once");
    EXPECT_EQ(d.cs.back(), hold_cs);
    // The title page and the menu, then steps of 150 ms, each to a centisecond or so.
    ASSERT_GT(d.cs.size(), 8u);
    for (std::size_t n = d.cs.size() - 6; n < d.cs.size() - 1; ++n)
        EXPECT_NEAR(d.cs[n], 15, 1) << "frame " << n;
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowRecordingEndTest,
                         ::testing::Values(Ending{"WindowClosed", 0, 0},
                                           Ending{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           Ending{"SIGINT", SIGINT, 128 + SIGINT}),
                         [](const auto& info) { return info.param.name; });

} // namespace
