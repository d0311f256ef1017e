// --record in a real window under Xvfb, at scale 1, where the window's pictures and the GIF's
// are the same: the GIF holds the screens that the window showed, in order, each as the
// headless run's GIF has it, and a run ended by closing the window or by a signal still leaves
// a whole GIF. How long each frame lasts on the program's clock is the headless run's to show,
// exactly (tests/recording/recording_check.py); in the window the clock is the real one, which
// never makes a frame shorter than there, nor all of them longer than the run took. The GIFs
// are read back by Pillow (gif_frames.py).
#include "window/x_session.h"

#include "support/background.h"
#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>

using namespace testing_support;
using namespace window_testing;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

constexpr milliseconds patience(15000);
constexpr int hold_cs = 300;    // the last screen's
constexpr int menu_at_cs = 100; // in the headless run
constexpr std::size_t steps_seen = 6;

// The headless run: the title page for a second, the menu for half a second, then a pass. The
// shot is of the diagram before its first dash is lit: the program looks for a key there, at
// the start of each pass, for no time on its own clock but for a moment in a window, which may
// show it, and the GIF too, should that moment last 2 cs.
const char* const headless_keys =
    "wait:1000 x wait:500 enter shot:unlit.png wait:100 space wait:34800 esc";
constexpr std::size_t pass_steps = 404;

struct Frame {
    int cs;
    std::uint32_t crc; // of the picture as shown, RGB bytes row by row
};

struct Gif {
    std::string loop; // "0" or "once"
    std::vector<Frame> frames;
    int cs_before(std::size_t end) const {
        return std::accumulate(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(end), 0,
                               [](int sum, const Frame& f) { return sum + f.cs; });
    }
};

std::uint32_t crc_of(const Picture& p) {
    std::vector<unsigned char> bytes;
    bytes.reserve(p.rgb.size() * 3);
    for (const std::uint32_t c : p.rgb)
        for (const int shift : {16, 8, 0}) bytes.push_back(static_cast<unsigned char>(c >> shift));
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<unsigned>(bytes.size())));
}

struct Ending {
    const char* name;
    int signal; // 0: the window closed
    int status;
    bool once; // --record-once
    friend void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }
};

Gif parse(const std::string& text) {
    Gif g;
    std::istringstream lines(text);
    std::getline(lines, g.loop);
    Frame f{};
    for (std::string crc; lines >> f.cs >> crc;) {
        f.crc = static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16));
        g.frames.push_back(f);
    }
    return g;
}

class WindowRecordingTest : public ::testing::TestWithParam<Ending> {
  protected:
    // The headless run, which no ending changes: made once for them all, in a directory of
    // its own, and read back by Pillow while the first window runs (a whole pass takes Pillow a
    // while).
    static void SetUpTestSuite() {
        if (!XServer::missing_tools().empty()) return;
        recorded = std::make_unique<TempDir>();
        recorded->add_run_files();
        recorded_run = run_program(
            recorded->path(), {"--headless", "--keys", headless_keys, "--record", "headless.gif"});
        if (recorded_run.status != 0) return;
        Process::Options o;
        o.dir = recorded->path();
        reader = std::make_unique<Process>(
            std::vector<std::string>{PYTHON, GIF_FRAMES_SCRIPT, "frames", "headless.gif"}, o);
    }

    static void TearDownTestSuite() {
        reader.reset();
        recorded.reset();
        recorded_run = {};
        read_status.reset();
        headless_ = {};
        read = false;
    }

    void SetUp() override {
        const std::string missing = XServer::missing_tools();
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
        ASSERT_EQ(recorded_run.status, 0) << recorded_run.err;
        dir.add_run_files();
        x = std::make_unique<XServer>();
    }

    // The headless run's frames, once read.
    static const Gif& headless() {
        if (!read) {
            read_status = reader->wait(patience);
            read_err = reader->err();
            headless_ = parse(reader->out());
            read = true;
        }
        EXPECT_EQ(read_status, 0) << "Pillow cannot read the GIF: " << read_err;
        return headless_;
    }

    // The headless run's shot of the diagram before its first dash is lit.
    static std::string unlit_png() { return (*recorded / "unlit.png").string(); }

    Gif window_run() const {
        const RunResult r =
            run_program(dir.path(), {GIF_FRAMES_SCRIPT, "frames", "run.gif"}, "", PYTHON);
        EXPECT_EQ(r.status, 0) << "Pillow cannot read the GIF: " << r.err;
        return parse(r.out);
    }

    // What the window shows at scale 1, when all of it could be captured.
    std::optional<std::uint32_t> seen(unsigned long window) const {
        const Picture p = x->capture(window);
        if (p.width != 640 || p.height != 480) return std::nullopt;
        return crc_of(p);
    }

    TempDir dir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Process> program;

    static inline std::unique_ptr<TempDir> recorded;
    static inline RunResult recorded_run;
    static inline std::unique_ptr<Process> reader;
    static inline std::optional<int> read_status;
    static inline std::string read_err;
    static inline Gif headless_;
    static inline bool read = false;
};

// The title page, the menu and some steps of the animation, then the end. What the window
// showed of the title page (the cursor and the blinking words in one of their four phases)
// and of the animation is the headless run's, in order; so are the GIF's frames, but for how
// many the title page has, which is the real time it showed; the last screen is held. Each
// step lasts no less than on the program's clock; the title page no less than the window
// showed it before Return; all the frames no longer than the run. A capture may catch a
// present half done, or a picture replaced within 2 cs, which a GIF leaves out (the diagram
// before it is lit): never two in a row.
TEST_P(WindowRecordingTest, HoldsTheScreensTheWindowShowed) {
    const Ending& c = GetParam();
    std::vector<std::string> argv{NPP_BINARY, "--record", "run.gif", "--scale", "1"};
    if (c.once) argv.emplace_back("--record-once");
    const auto started = Clock::now();
    program = std::make_unique<Process>(argv, x->on_screen(dir.path()));
    const unsigned long window = x->find_window(patience);
    const auto found = Clock::now();
    ASSERT_NE(window, 0u) << "no window named npp-mnemo: " << program->err();
    const Gif& h = headless();
    std::size_t menu_at = 0; // the headless run's menu frame
    while (menu_at < h.frames.size() && h.cs_before(menu_at) < menu_at_cs) ++menu_at;
    ASSERT_EQ(h.cs_before(menu_at), menu_at_cs);
    ASSERT_GT(h.frames.size(), menu_at + pass_steps) << "the menu and a pass";
    std::set<std::uint32_t> title_phases;
    for (std::size_t n = 0; n < menu_at; ++n) title_phases.insert(h.frames[n].crc);
    ASSERT_EQ(title_phases.size(), 4u) << "the cursor's and the blink's phases";
    const std::uint32_t menu = h.frames[menu_at].crc;
    Picture unlit_shot;
    ASSERT_TRUE(read_png(unlit_png(), unlit_shot));
    const std::uint32_t unlit = crc_of(unlit_shot);

    // The title page, once drawn, until two of its phases have shown.
    const auto a_phase = [&](std::optional<std::uint32_t> crc) {
        return crc && title_phases.count(*crc) == 1;
    };
    std::optional<std::uint32_t> crc;
    while (!a_phase(crc = seen(window)))
        ASSERT_LT(Clock::now(), found + patience) << "no title page";
    std::set<std::uint32_t> phases_seen{*crc};
    for (int missed = 0; phases_seen.size() < 2;) {
        ASSERT_LT(Clock::now(), found + patience) << "the title page did not blink";
        crc = seen(window);
        missed = a_phase(crc) ? 0 : missed + 1;
        ASSERT_LT(missed, 2) << "the window shows none of the title page's phases";
        if (a_phase(crc)) phases_seen.insert(*crc);
    }
    const auto typed = Clock::now();
    x->type(window, {"Return"});
    while (seen(window) != menu) ASSERT_LT(Clock::now(), typed + patience) << "no menu";
    // The animation, followed through the headless run's frames until a few steps on: the
    // first frame from the last one seen on that has the picture.
    x->type(window, {"Return"});
    const auto animated = Clock::now();
    for (std::size_t at = menu_at, missed = 0; at < menu_at + steps_seen;) {
        ASSERT_LT(Clock::now(), animated + patience) << "the animation did not go on";
        crc = seen(window);
        if (crc == unlit) continue;
        const auto next =
            std::find_if(h.frames.begin() + static_cast<std::ptrdiff_t>(at), h.frames.end(),
                         [&](const Frame& f) { return crc && f.crc == *crc; });
        missed = next == h.frames.end() ? missed + 1 : 0;
        ASSERT_LT(missed, 2u) << "the window shows none of the headless run's steps";
        if (next != h.frames.end()) at = static_cast<std::size_t>(next - h.frames.begin());
    }
    if (c.signal)
        program->signal(c.signal);
    else
        x->close(window);
    ASSERT_EQ(program->wait(patience), c.status) << program->err();
    const auto ended = Clock::now();
    EXPECT_EQ(program->err(), "");
    EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{}) << "no temporary left";

    const Gif run = window_run();
    ASSERT_FALSE(run.frames.empty());
    EXPECT_EQ(run.loop, c.once ? "once" : "0");
    // The last screen: its own time, no longer than the run left it, then the hold.
    EXPECT_GE(run.frames.back().cs, hold_cs);
    const auto menu_frame = std::find_if(run.frames.begin(), run.frames.end(),
                                         [&](const Frame& f) { return f.crc == menu; });
    ASSERT_NE(menu_frame, run.frames.end()) << "no menu in the GIF";
    const auto title_frames = static_cast<std::size_t>(menu_frame - run.frames.begin());
    ASSERT_GT(title_frames, 0u) << "no title page in the GIF";
    for (std::size_t n = 0; n < title_frames; ++n)
        EXPECT_EQ(title_phases.count(run.frames[n].crc), 1u) << "frame " << n;
    // The menu and the steps as headless, up to the one the run ended on; the unlit diagram
    // only before a pass's first step.
    std::size_t matched = 0; // headless frames from the menu on
    for (std::size_t n = title_frames; n < run.frames.size(); ++n) {
        const Frame& got = run.frames[n];
        if (got.crc == unlit && matched > 0 && (matched - 1) % pass_steps == 0) continue;
        ASSERT_LT(menu_at + matched, h.frames.size());
        const Frame& want = h.frames[menu_at + matched];
        EXPECT_EQ(got.crc, want.crc) << "frame " << n;
        // The steps, the last (held) one aside: never shorter than the program's delays.
        if (matched > 0 && n + 1 < run.frames.size()) {
            EXPECT_GE(got.cs, want.cs) << "frame " << n;
        }
        ++matched;
    }
    EXPECT_GT(matched, steps_seen) << "the menu and the steps";
    // The real clock: the title page lasted at least from the window's showing to the Return
    // typed after it, and all the frames but the held one no longer than the run.
    const auto us = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    };
    EXPECT_GE(run.cs_before(title_frames) * 10'000 + 5'000, us(typed - found));
    EXPECT_LE((run.cs_before(run.frames.size() - 1) + run.frames.back().cs - hold_cs) * 10'000 -
                  5'000,
              us(ended - started));
}

INSTANTIATE_TEST_SUITE_P(Endings, WindowRecordingTest,
                         ::testing::Values(Ending{"WindowClosed", 0, 0, false},
                                           Ending{"SIGTERM", SIGTERM, 128 + SIGTERM, true},
                                           Ending{"SIGINT", SIGINT, 128 + SIGINT, true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
