// The terminal's pictures in a real terminal: xterm as a VT340 with sixel graphics, under
// Xvfb, running a command (the screen dumps drawn by show_dumps, or the program itself, typed
// on with xdotool), its window captured and each pixel read as the nearest VGA colour against
// the dump, where the painter said it put it.
#include "window/x_session.h"

#include "pc/driver_format.h"
#include "support/background.h"

#include "support/png_file.h"
#include "support/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace testing_support;
using namespace window_testing;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds patience(20000); // for xterm to start and the picture to show

// The VGA colour nearest to what the window shows: a VT340 keeps colours in whole percents.
int nearest_vga(std::uint32_t c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long d = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const long e = static_cast<long>(c >> shift & 0xFF) -
                           static_cast<long>(driver_format::vga_palette[i] >> shift & 0xFF);
            d += e * e;
        }
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// A graphics dump, read back from its file; none when it is not one.
std::optional<GraphicsDump> read_dump(const std::filesystem::path& path) {
    GraphicsDump d;
    if (!parse_graphics_dump(read_file(path), d)) return std::nullopt;
    return d;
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
std::string mismatch(const Picture& window, const GraphicsDump& dump, const Placed& p) {
    if (window.width == 0) return "no capture";
    const int x0 = p.column * p.cell_width, y0 = p.row * p.cell_height;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const bool inside = x >= x0 && x < x0 + p.width && y >= y0 && y < y0 + p.height;
            const int expected =
                inside ? dump.at((x - x0) * 640 / p.width, (y - y0) * 480 / p.height) : 0;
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

// A text dump, read back from its file; none when it is not one.
std::optional<TextDump> read_text_dump(const std::filesystem::path& path) {
    TextDump d;
    if (!parse_text_dump(read_file(path), d)) return std::nullopt;
    return d;
}

constexpr int cell_width = 6, cell_height = 13; // xterm's font, "fixed"

std::string at(int x, int y, const std::string& what) {
    return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " + what;
}

// What differs between the window and a text page centred in its columns x rows: each pixel
// of a cell of the page either the cell's colour or its background (the glyphs are xterm's
// own), the cursor's cell left out; every pixel beyond the page xterm's own white, as the page
// cleared the screen. Empty when nothing does.
std::string page_mismatch(const Picture& window, const TextDump& page, int columns, int rows) {
    if (window.width == 0) return "no capture";
    const int left = (columns - 80) / 2, top = (rows - 25) / 2;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const int column = x / cell_width - left, row = y / cell_height - top;
            if (column < 0 || column >= 80 || row < 0 || row >= 25) {
                if (window.at(x, y) != 0xFFFFFF) return at(x, y, "beyond the page, not white");
                continue;
            }
            // The dump counts the cursor's row and column from 1.
            if (row == page.cursor_row - 1 && column == page.cursor_col - 1) continue;
            const int attr = page.attr(row, column);
            const int shown = nearest_vga(window.at(x, y));
            if (shown != (attr & 15) && shown != (attr >> 4 & 7))
                return at(x, y,
                          "colour " + std::to_string(shown) + " in a cell of attribute " +
                              std::to_string(attr));
        }
    return "";
}

// The shell's screen as it made it before the run, blue over its columns x rows of then (the
// cells that a resize added since are xterm's white): all of it but the cursor's cell at the
// top left. Empty when the window shows it.
std::string shell_mismatch(const Picture& window, int columns, int rows) {
    if (window.width == 0) return "no capture";
    const int width = std::min(window.width, columns * cell_width);
    const int height = std::min(window.height, rows * cell_height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x >= cell_width || y >= cell_height) && nearest_vga(window.at(x, y)) != 1)
                return at(x, y, "colour " + std::to_string(nearest_vga(window.at(x, y))));
    return "";
}

// xterm's 16 colours as the VGA's, in ANSI's order (ANSI's 1 is red, VGA's 4), on white: the
// text pages' cells show their VGA colours, and the screen cleared shows white.
std::vector<std::string> vga_colour_options() {
    static constexpr int vga_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::vector<std::string> options = {"-bg", "white", "-fg", "black"};
    for (int i = 0; i < 16; ++i) {
        char resource[48];
        std::snprintf(resource, sizeof resource, "XTerm*color%d: #%06X", i,
                      driver_format::vga_palette[vga_of_ansi[i & 7] | (i & 8)]);
        options.insert(options.end(), {"-xrm", resource});
    }
    return options;
}

std::pair<int, int> cells_of(const std::string& geometry) {
    int columns = 0, rows = 0;
    std::sscanf(geometry.c_str(), "%dx%d", &columns, &rows);
    return {columns, rows};
}

struct XtermCase {
    const char* name;
    const char* geometry; // in cells of xterm's 6 x 13 font
    int width;            // of the picture in pixels: the largest 4:3 in the text page's cells
    const char* resized;  // the geometry the program's run is resized to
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
    unsigned long start_xterm(const std::vector<std::string>& command,
                              const std::vector<std::string>& options = {}) {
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
                                         "npp-mnemo"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("-e");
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
        const auto last = read_dump(dir / names.back());
        if (!last) return "no dump " + names.back();
        std::string why = "no placement";
        eventually(
            [&] {
                const auto placed = read_placement(dir / "placement.txt");
                if (!placed) return false;
                // A wrong kind or size is final: no later look would mend it.
                if (!placed->image)
                    why = "drawn in symbols, not as an image";
                else if (placed->width != GetParam().width)
                    why = "not at the size expected";
                else
                    return (why = mismatch(x->capture(window), *last, *placed)).empty();
                return true;
            },
            patience);
        return why;
    }

    // Where the painter puts the picture in xterm's cells of that geometry, as show_dumps says.
    std::optional<Placed> painters_placement(const std::string& geometry) {
        const RunResult r = run_program(dir.path(),
                                        {"--kind", "sixel", "--size", geometry, "--cell", "6x13",
                                         "--placement", (dir / "placement.txt").string()},
                                        "", SHOW_DUMPS_PROGRAM);
        if (r.status != 0) return std::nullopt;
        return read_placement(dir / "placement.txt");
    }

    // Captures the window until why() finds nothing wrong with what it shows; what it last
    // found, empty when it came to show that.
    template <class Why> std::string until_shown(unsigned long window, Why why) {
        std::string last;
        eventually(
            [&] {
                last = why(x->capture(window));
                return last.empty();
            },
            patience);
        return last;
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

// The program itself in xterm, typed on as a person does: the title page; the menu as its
// headless dump is, at the painter's place, and again at the new place after xterm is
// resized; the legend page, with nothing left of the picture; the menu again, and Esc: the run
// ends with status 0 and xterm shows the shell's screen again, as it was before the run.
TEST_P(XtermTest, TheProgramFromItsTitlePageToItsEnd) {
    const RunResult r = run_headless(dir.path(), "dump:title.txt x wait:500 dump:menu.txt down "
                                                 "enter wait:200 dump:legend.txt x wait:500 "
                                                 "dump:again.txt esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto title = read_text_dump(dir / "title.txt"),
               legend = read_text_dump(dir / "legend.txt");
    const auto menu = read_dump(dir / "menu.txt"), again = read_dump(dir / "again.txt");
    ASSERT_TRUE(title && legend && menu && again);
    const auto first = painters_placement(GetParam().geometry);
    const auto second = painters_placement(GetParam().resized);
    ASSERT_TRUE(first && second && first->image && second->image);
    ASSERT_EQ(first->width, GetParam().width);

    const std::string script = "printf '\\033[44m\\033[2J'; \"$0\" --terminal; "
                               "echo $? > status.txt; exec cat";
    const unsigned long window =
        start_xterm({"/bin/sh", "-c", script, NPP_BINARY}, vga_colour_options());
    ASSERT_NE(window, 0u) << "no xterm window";
    // Plain names, not a structured binding: the lambdas below take them, which clang 14 refuses
    // for bindings.
    const std::pair<int, int> cells = cells_of(GetParam().geometry);
    const int columns = cells.first, rows = cells.second;
    ASSERT_EQ(
        until_shown(window,
                    [&](const Picture& p) { return page_mismatch(p, *title, columns, rows); }),
        "")
        << "the title page";
    x->type(window, {"x"});
    ASSERT_EQ(until_shown(window, [&](const Picture& p) { return mismatch(p, *menu, *first); }), "")
        << "the menu";

    const std::pair<int, int> new_cells = cells_of(GetParam().resized);
    const int new_columns = new_cells.first, new_rows = new_cells.second;
    x->resize(window, new_columns * cell_width, new_rows * cell_height);
    ASSERT_EQ(until_shown(window, [&](const Picture& p) { return mismatch(p, *menu, *second); }),
              "")
        << "the menu at its new place";
    x->type(window, {"Down", "Return"});
    ASSERT_EQ(until_shown(window,
                          [&](const Picture& p) {
                              return page_mismatch(p, *legend, new_columns, new_rows);
                          }),
              "")
        << "the legend page alone";
    x->type(window, {"x"});
    ASSERT_EQ(until_shown(window, [&](const Picture& p) { return mismatch(p, *again, *second); }),
              "")
        << "the menu again";

    x->type(window, {"Escape"});
    EXPECT_EQ(
        until_shown(window, [&](const Picture& p) { return shell_mismatch(p, columns, rows); }), "")
        << "the shell's screen";
    std::string status;
    eventually([&] { return !(status = read_file(dir / "status.txt")).empty(); }, patience);
    EXPECT_EQ(status, "0\n");
}

// The text page's 480 x 325 pixels hold a picture of 433 x 324, each pixel the picture's
// nearest, whatever room is left around it.
const XtermCase xterm_cases[] = {
    {"Large", "120x40", 433, "220x80"},
    {"Larger", "220x80", 433, "90x30"},
    {"JustTheText", "90x30", 433, "120x40"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, XtermTest, ::testing::ValuesIn(xterm_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// xterm with a TrueType font of a size, as a VT340 and with its default largest image
// (maxGraphicSize, 1000 x 1000): the menu shows, as wide as the text page's cells allow.
class XtermFontTest : public ::testing::TestWithParam<int> {};

TEST_P(XtermFontTest, TheMenuIsAsLargeAsTheTextPage) {
    const std::string missing = XServer::missing_tools();
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << missing;
    if (std::string(XTERM_PROGRAM).empty() || access(XTERM_PROGRAM, X_OK) != 0)
        GTEST_SKIP() << "not installed: xterm";
    TempDir dir;
    dir.add_run_files();
    XServer x(1920, 1200);
    const RunResult r = run_headless(dir.path(), "x wait:500 dump:menu.txt esc");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto menu = read_dump(dir / "menu.txt");
    ASSERT_TRUE(menu);
    constexpr int columns = 100, rows = 30;
    std::vector<std::string> argv = {XTERM_PROGRAM,
                                     "-ti",
                                     "vt340",
                                     "-b",
                                     "0",
                                     "-fa",
                                     "DejaVu Sans Mono",
                                     "-fs",
                                     std::to_string(GetParam()),
                                     "-geometry",
                                     "100x30",
                                     "-e",
                                     NPP_BINARY,
                                     "--terminal"};
    argv.insert(argv.end() - 3, {"-T", "npp-mnemo"});
    Process xterm(argv, x.on_screen(dir.path()));
    const unsigned long window = x.find_window(patience);
    ASSERT_NE(window, 0u) << "no xterm window";
    // The title page first, so that the menu's key is not taken for part of an answer.
    Picture shown;
    eventually([&] { return (shown = x.capture(window)).width > 0; }, patience);
    ASSERT_GT(shown.width, 0);
    const int cw = shown.width / columns, ch = shown.height / rows;
    std::this_thread::sleep_for(milliseconds(500));
    x.type(window, {"x"});
    Placed p;
    p.image = true;
    p.cell_width = cw;
    p.cell_height = ch;
    p.width = std::min(80 * cw, 25 * ch * 4 / 3);
    p.height = p.width * 3 / 4;
    p.column = ((columns * cw - p.width) / 2 + cw / 2) / cw;
    p.row = (((rows - 1) * ch - p.height) / 2 + ch / 2) / ch;
    EXPECT_GT(p.width, 640) << "a cell of " << cw << " x " << ch;
    std::string why;
    eventually([&] { return (why = mismatch(x.capture(window), *menu, p)).empty(); }, patience);
    EXPECT_EQ(why, "") << "the menu at " << p.width << " x " << p.height << ", cells " << cw
                       << " x " << ch;
    x.type(window, {"Escape"});
}

INSTANTIATE_TEST_SUITE_P(FontSizes, XtermFontTest, ::testing::Values(14, 16),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

} // namespace
