// The terminal's pictures in a real terminal: xterm as a VT340 with sixel graphics, under
// Xvfb, running a command (the screen dumps drawn by show_dumps), its window captured and
// each pixel read as the nearest VGA colour against the dump, where the painter said it put it.
#include "x_session.h"

#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;
using namespace window_testing;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds patience(20000); // for xterm to start and the picture to show

constexpr std::uint32_t vga_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The VGA colour nearest to what the window shows: a VT340 keeps colours in whole percents.
int nearest_vga(std::uint32_t c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const long e = static_cast<long>(c >> shift & 0xFF) -
                           static_cast<long>(vga_colours[i] >> shift & 0xFF);
            d += e * e;
        }
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// A graphics dump's colour numbers, 640 x 480; empty when it is not one.
std::vector<int> read_dump(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<int> pixels;
    if (!std::getline(in, line) || line != "graphics 640x480") return {};
    while (std::getline(in, line))
        for (char c : line) pixels.push_back(std::stoi(std::string(1, c), nullptr, 16));
    return pixels.size() == 640u * 480u ? pixels : std::vector<int>{};
}

// Where show_dumps put the picture: its cell, its size in pixels, a cell's size.
struct Placed {
    bool image = false;
    int column = 0, row = 0, width = 0, height = 0, cell_width = 0, cell_height = 0;
};

std::optional<Placed> read_placement(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string kind;
    Placed p;
    int columns = 0, rows = 0;
    if (!(in >> kind >> p.column >> p.row >> columns >> rows >> p.width >> p.height >>
          p.cell_width >> p.cell_height))
        return std::nullopt;
    p.image = kind == "image";
    return p;
}

// What differs between the window and the dump shown at its place, black all around; empty
// when nothing does.
std::string mismatch(const Picture& window, const std::vector<int>& dump, const Placed& p) {
    if (window.width == 0) return "no capture";
    const int x0 = p.column * p.cell_width, y0 = p.row * p.cell_height;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const bool inside = x >= x0 && x < x0 + p.width && y >= y0 && y < y0 + p.height;
            const int expected =
                inside ? dump[static_cast<std::size_t>((y - y0) * 480 / p.height) * 640 +
                              (x - x0) * 640 / p.width]
                       : 0;
            if (nearest_vga(window.at(x, y)) == expected) continue;
            if (wrong++ == 0) {
                std::ostringstream s;
                s << "at " << x << ", " << y << ": colour " << nearest_vga(window.at(x, y))
                  << " for " << expected;
                first = s.str();
            }
        }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, the first " + first;
}

struct XtermCase {
    const char* name;
    const char* geometry; // in cells of xterm's 6 x 13 font
    int width;            // of the picture in pixels: 640 times a whole scale where it fits
};

void PrintTo(const XtermCase& c, std::ostream* os) {
    *os << c.name;
}

class XtermTest : public ::testing::TestWithParam<XtermCase> {
  protected:
    void SetUp() override {
        const std::string missing = XServer::missing_tools();
        if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
        if (std::string(XTERM_PROGRAM).empty() || access(XTERM_PROGRAM, X_OK) != 0)
            GTEST_SKIP() << "not installed: xterm";
        dir.add_run_files();
        x = std::make_unique<XServer>(1600, 1200);
    }

    // xterm as a VT340 with sixels, its window named npp-mnemo, running the command; the
    // window's id, 0 when none shows.
    unsigned long start_xterm(const std::vector<std::string>& command) {
        std::vector<std::string> argv = {XTERM_PROGRAM,
                                         "-ti",
                                         "vt340",
                                         "-xrm",
                                         "XTerm*maxGraphicSize: 2000x2000",
                                         "-b",
                                         "0",
                                         "-geometry",
                                         GetParam().geometry,
                                         "-T",
                                         "npp-mnemo",
                                         "-e"};
        argv.insert(argv.end(), command.begin(), command.end());
        xterm = std::make_unique<Process>(argv, x->on_screen(dir.path()));
        return x->find_window(patience);
    }

    // The dumps drawn by show_dumps in xterm, the first whole and the others as changes;
    // empty when the window comes to show the last where show_dumps placed it, else why not.
    std::string shows_dumps(const std::vector<std::string>& names) {
        std::vector<std::string> command = {SHOW_DUMPS_PROGRAM, "--placement",
                                            (dir / "placement.txt").string()};
        for (const std::string& n : names) command.push_back((dir / n).string());
        const unsigned long window = start_xterm(command);
        if (window == 0) return "no xterm window";
        const std::vector<int> last = read_dump(dir / names.back());
        if (last.empty()) return "no dump " + names.back();
        std::string why = "no placement";
        const auto end = std::chrono::steady_clock::now() + patience;
        do {
            const auto placed = read_placement(dir / "placement.txt");
            if (!placed) continue;
            if (!placed->image) return "drawn in symbols, not as an image";
            if (placed->width != GetParam().width) return "not at the size expected";
            why = mismatch(x->capture(window), last, *placed);
        } while (!why.empty() && std::chrono::steady_clock::now() < end);
        return why;
    }

    TempDir dir;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Process> xterm;
};

TEST_P(XtermTest, ShowsTheMenuAtItsPlace) {
    const RunResult r = run_headless(dir.path(), "x wait:500 dump:menu.txt esc");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shows_dumps({"menu.txt"}), "");
}

// The menu, then the diagram and a moment of its animation, each sent as the change from the
// one before: the images of the changes, laid over the first, end as the last screen.
TEST_P(XtermTest, ShowsTheAnimationAfterChanges) {
    const RunResult r = run_headless(dir.path(), "x wait:500 dump:menu.txt enter wait:2000 "
                                                 "dump:diagram.txt wait:1500 dump:flow1.txt "
                                                 "wait:150 dump:flow2.txt wait:150 dump:flow3.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shows_dumps({"menu.txt", "diagram.txt", "flow1.txt", "flow2.txt", "flow3.txt"}), "");
}

const XtermCase xterm_cases[] = {
    {"OneToOne", "120x40", 640},
    {"Twice", "220x80", 1280},
    // 540 x 377 pixels above the bottom row: the largest 4:3 that fits, each pixel the
    // picture's nearest.
    {"Smaller", "90x30", 502},
};

INSTANTIATE_TEST_SUITE_P(Sizes, XtermTest, ::testing::ValuesIn(xterm_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
