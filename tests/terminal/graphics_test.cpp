// The terminal painter's symbols, read back by libvterm as a terminal shows them: the colours
// in the cells, what a change sends, where the picture goes; and how a terminal is told from
// its environment.
#include "pc/driver_format.h"
#include "support/png_file.h"
#include "terminal/graphics_painter.h"

#include <gtest/gtest.h>
#include <vterm.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using terminal_graphics::Colours;
using terminal_graphics::Kind;
using terminal_graphics::Painter;
using terminal_graphics::Placement;
using terminal_graphics::Terminal;

constexpr auto vga = driver_format::vga_palette;

// A terminal that no one here wrote, fed the painter's bytes.
class Screen {
  public:
    Screen(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Screen() { vterm_free(vt_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // "row column", from 0.
    std::string cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return std::to_string(p.row) + ' ' + std::to_string(p.col);
    }

    VTermScreenCell at(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, {row, column}, &c);
        return c;
    }

    // The one colour a cell shows (a space's background, a full block's foreground, any
    // symbol whose colours are the same), as 0xRRGGBB or 0x1000000 + a pen's index; none when
    // it shows two.
    std::optional<int> solid(int row, int column) const {
        const VTermScreenCell c = at(row, column);
        const int fg = colour(c.fg), bg = colour(c.bg);
        if (c.chars[0] == 0 || c.chars[0] == U' ') return bg;
        if (c.chars[0] == U'\u2588' || fg == bg) return fg;
        return std::nullopt;
    }

    // Everything each cell shows (a space's foreground does not show), to compare two
    // screens: the cells that differ.
    std::vector<std::string> differences(const Screen& other) const {
        std::vector<std::string> all;
        int rows = 0, columns = 0;
        vterm_get_size(vt_, &rows, &columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (const std::string a = shown(r, c), b = other.shown(r, c); a != b)
                    all.push_back("row " + std::to_string(r) + " column " + std::to_string(c) +
                                  ": " + a + " against " + b);
        return all;
    }

  private:
    std::string shown(int row, int column) const {
        const VTermScreenCell cell = at(row, column);
        const bool space = cell.chars[0] == 0 || cell.chars[0] == U' ';
        return std::to_string(space ? U' ' : cell.chars[0]) + ' ' +
               std::to_string(space ? -1 : colour(cell.fg)) + ' ' + std::to_string(colour(cell.bg));
    }

    static int colour(const VTermColor& c) {
        if (VTERM_COLOR_IS_INDEXED(&c)) return 0x1000000 + c.indexed.idx;
        return c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
    }

    VTerm* vt_;
    VTermScreen* screen_;
};

int pen(int index) {
    return 0x1000000 + index;
}

render::Image black_picture() {
    return {640, 480, std::vector<std::uint32_t>(640 * 480, 0)};
}

void fill(render::Image& p, int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.rgb[static_cast<std::size_t>(y) * 640 + x] = c;
}

std::string draw_whole(Painter& painter, const render::Image& picture) {
    video::Presenter::Update u;
    u.picture = &picture;
    u.whole = true;
    return painter.draw(u);
}

std::string draw_change(Painter& painter, const render::Image& picture, vga::Rect drawn) {
    video::Presenter::Update u;
    u.picture = &picture;
    u.drawn = {drawn};
    u.changed = {drawn}; // the painter still finds which of its pixels differ
    return painter.draw(u);
}

// A line drawing of the kind the program draws: frames, thin lines of one pixel, and filled
// boxes, in several of the VGA's colours.
render::Image drawing() {
    render::Image p = black_picture();
    fill(p, 20, 20, 619, 20, vga[9]);
    fill(p, 20, 459, 619, 459, vga[9]);
    fill(p, 20, 20, 20, 459, vga[9]);
    fill(p, 619, 20, 619, 459, vga[9]);
    fill(p, 60, 60, 259, 139, vga[1]);
    fill(p, 300, 100, 300, 400, vga[10]);
    fill(p, 100, 300, 500, 301, vga[14]);
    fill(p, 400, 200, 460, 260, vga[6]);
    for (int i = 0; i < 150; ++i) fill(p, 80 + i, 350 + i / 3, 80 + i, 350 + i / 3, vga[15]);
    return p;
}

// 80 x 24 with no cell size: 64 x 24 cells of 10 x 20 pixels of the picture, from column 8.
constexpr int left = 8;

struct ModeCase {
    Colours colours;
    const char* name;
    // What VGA colours 1 to 15 look like in this mode
    std::array<int, 16> shows;
};

// VGA's colours turned into ANSI's: blue and red change places (VGA 1 is blue, ANSI 1 red),
// brown is ANSI's dark yellow; xterm's 256 have the colours of its 6 x 6 x 6 cube nearest.
const ModeCase mode_cases[] = {
    {Colours::truecolor,
     "Truecolor",
     {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
      0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}},
    {Colours::c256,
     "Colours256",
     {pen(16), pen(19), pen(34), pen(37), pen(124), pen(127), pen(130), pen(248), pen(240), pen(63),
      pen(83), pen(87), pen(203), pen(207), pen(227), pen(231)}},
    {Colours::c16,
     "Colours16",
     {pen(0), pen(4), pen(2), pen(6), pen(1), pen(5), pen(3), pen(7), pen(8), pen(12), pen(10),
      pen(14), pen(9), pen(13), pen(11), pen(15)}},
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// A painter in the case's colours and the screen of the terminal it draws into.
class ColoursTest : public ::testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override { open(80, 24); }
    void open(int columns, int rows) {
        terminal.colours = GetParam().colours;
        terminal.columns = columns;
        terminal.rows = rows;
        painter = std::make_unique<Painter>(terminal);
        screen = std::make_unique<Screen>(rows, columns);
    }
    std::string draw_whole(const render::Image& p) { return ::draw_whole(*painter, p); }
    std::string draw_change(const render::Image& p, vga::Rect drawn) {
        return ::draw_change(*painter, p, drawn);
    }
    // The cells where the screen differs from a fresh painter's whole picture.
    std::vector<std::string> against_fresh(const render::Image& p) const {
        Painter fresh(terminal);
        Screen expected(terminal.rows, terminal.columns);
        expected.feed(::draw_whole(fresh, p));
        return screen->differences(expected);
    }

    Terminal terminal;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<Screen> screen;
};

TEST_P(ColoursTest, ASquareShowsInItsCellsAndBlackAroundIt) {
    render::Image p = black_picture();
    fill(p, 100, 100, 299, 199, vga[4]); // cells 10 to 29, rows 5 to 9
    screen->feed(draw_whole(p));
    const int black = GetParam().shows[0], red = GetParam().shows[4];
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 80; ++column) {
            const bool inside = row >= 5 && row <= 9 && column >= left + 10 && column <= left + 29;
            EXPECT_EQ(screen->solid(row, column), inside ? red : black)
                << "row " << row << " column " << column;
        }
}

TEST_P(ColoursTest, EachVgaColourShowsAsItsOwn) {
    render::Image p = black_picture();
    for (int i = 0; i < 16; ++i) fill(p, i * 40, 0, i * 40 + 39, 479, vga[i]); // 4 cells each
    screen->feed(draw_whole(p));
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(screen->solid(12, left + i * 4 + k), GetParam().shows[i]) << "colour " << i;
}

TEST_P(ColoursTest, AChangeSendsItsCellsAloneAndEndsAsAFreshDrawDoes) {
    render::Image p = drawing();
    screen->feed(draw_whole(p));

    // A dash of the animation: 3 x 10 pixels, in one cell or two of a column; the rectangle
    // handed over spans much more, as the screen's damage does when two dashes change.
    fill(p, 144, 150, 146, 159, vga[12]);
    const std::string change = draw_change(p, {0, 100, 639, 200});
    EXPECT_LE(change.size(), 120u);
    EXPECT_FALSE(change.empty());
    screen->feed("\x1b[5;7H" + change);
    EXPECT_EQ(screen->cursor(), "4 6") << "the cursor where it was";

    EXPECT_EQ(against_fresh(p), std::vector<std::string>{});

    // Nothing that shows changed: nothing sent.
    EXPECT_EQ(draw_change(p, {0, 0, 639, 479}), "");
}

// A box of changed cells holds cells that did not change where a wide change and narrow ones
// below it touch: the cursor passes over those, and the screen still ends as a fresh draw's.
// A change the cells cannot show sends nothing.
TEST_P(ColoursTest, CellsThatDoNotChangeAreNotSentAgain) {
    render::Image p = drawing();
    screen->feed(draw_whole(p));

    // A cell is 10 x 20 pixels, a quarter 5 x 10: two white pixels in the top left quarter of
    // the cell at column 50, row 20, one of them put out, still show the quarter white.
    fill(p, 500, 400, 501, 400, vga[15]);
    screen->feed(draw_change(p, {500, 400, 501, 400}));
    fill(p, 501, 400, 501, 400, vga[0]);
    EXPECT_EQ(draw_change(p, {500, 400, 501, 400}), "");

    // Row 12 from column 10 to 25, and row 13 at columns 10 and 25 alone.
    fill(p, 100, 245, 259, 246, vga[13]);
    fill(p, 100, 265, 104, 270, vga[11]);
    fill(p, 250, 265, 254, 270, vga[11]);
    const std::string change = draw_change(p, {100, 245, 259, 270});
    EXPECT_NE(change.find("\x1b[14C"), std::string::npos) << "over the unchanged cells";
    screen->feed(change);
    EXPECT_EQ(against_fresh(p), std::vector<std::string>{});
}

TEST_P(ColoursTest, ManyChangesEndAsAFreshDrawDoes) {
    open(160, 50);
    render::Image p = drawing();
    screen->feed(draw_whole(p));
    for (int i = 0; i < 40; ++i) {
        const int x = 30 + i * 14, y = 40 + (i * 37) % 380;
        fill(p, x, y, x + 2, y + 9, vga[i % 16]);
        screen->feed(draw_change(p, {x, y, x + 2, y + 9}));
    }
    EXPECT_EQ(against_fresh(p), std::vector<std::string>{});
}

// A row of the picture written over by someone else (the pause's notice) comes back as it was,
// the rest left, the cursor where it was; and before the first draw there is nothing to draw.
TEST_P(ColoursTest, ARowWrittenOverIsDrawnAgainAsItWas) {
    EXPECT_EQ(painter->draw_row(23), "");
    const render::Image p = drawing();
    screen->feed(draw_whole(p));
    screen->feed("\x1b[24;20H\x1b[0;7mpaused: any key goes on\x1b[m\x1b[1;1H");
    EXPECT_FALSE(against_fresh(p).empty());
    screen->feed(painter->draw_row(23));
    EXPECT_EQ(against_fresh(p), std::vector<std::string>{});
    EXPECT_EQ(screen->cursor(), "0 0");
    EXPECT_EQ(painter->draw_row(24), "") << "below the picture";
}

INSTANTIATE_TEST_SUITE_P(Modes, ColoursTest, ::testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
    const char* name;
    Kind kind;
    int columns, rows, cell_width, cell_height;
    Placement expected;
    int largest_width = 0, largest_height = 0; // the largest image the terminal takes
};

const FitCase fit_cases[] = {
    // Symbols: a cell twice as tall as wide unless told; the picture's 4:3 in cells.
    {"Symbols80x24", Kind::symbols, 80, 24, 0, 0, {false, 8, 0, 64, 24, 512, 192}},
    {"Symbols160x50", Kind::symbols, 160, 50, 0, 0, {false, 13, 0, 133, 50, 1064, 400}},
    {"SymbolsTall80x60", Kind::symbols, 80, 60, 0, 0, {false, 0, 15, 80, 30, 640, 240}},
    {"SymbolsCells10x20", Kind::symbols, 200, 30, 10, 20, {false, 60, 0, 80, 30, 640, 240}},
    {"SymbolsSquareCells", Kind::symbols, 100, 100, 8, 8, {false, 0, 12, 100, 75, 800, 600}},
    // Images: the largest 4:3 within the text page's 80 x 25 cells and above the bottom row,
    // centred to the cell; pixel for pixel where the page is 640 wide and 480 high or more.
    {"SixelOneToOne", Kind::sixel, 160, 50, 8, 20, {true, 40, 13, 80, 24, 640, 480}},
    {"SixelAsTheText", Kind::sixel, 200, 70, 8, 16, {true, 67, 22, 67, 25, 533, 399}},
    {"KittyXtermFont", Kind::kitty, 120, 40, 6, 13, {true, 24, 7, 73, 25, 433, 324}},
    {"SixelLargeFont", Kind::sixel, 100, 40, 16, 32, {true, 17, 7, 67, 25, 1066, 799}},
    {"SixelNarrow", Kind::sixel, 60, 30, 8, 16, {true, 0, 3, 60, 23, 480, 360}},
    // Never larger than the terminal takes (xterm's 1000 x 1000 by default), in whole cells.
    {"SixelLargestImage",
     Kind::sixel,
     100,
     40,
     16,
     32,
     {true, 19, 8, 62, 24, 992, 744},
     1000,
     1000},
    // No cell size: no image can be placed by its cells.
    {"SixelWithoutCells", Kind::sixel, 80, 24, 0, 0, {false, 8, 0, 64, 24, 512, 192}},
    {"NoRoom", Kind::symbols, 1, 1, 0, 0, {}},
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, PlacesThePictureAt4To3Centred) {
    const FitCase& f = GetParam();
    const Painter painter({f.kind, Colours::c16, f.columns, f.rows, f.cell_width, f.cell_height,
                           f.largest_width, f.largest_height});
    const Placement& p = painter.placement();
    const Placement& e = GetParam().expected;
    EXPECT_EQ(p.image, e.image);
    EXPECT_EQ(p.column, e.column);
    EXPECT_EQ(p.row, e.row);
    EXPECT_EQ(p.columns, e.columns);
    EXPECT_EQ(p.rows, e.rows);
    EXPECT_EQ(p.width, e.width);
    EXPECT_EQ(p.height, e.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitTest, ::testing::ValuesIn(fit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell's size as a terminal tells it: kept within reason, else none at all.
TEST(TerminalGraphicsTest, ACellSizeIsKeptOnlyWithinReason) {
    const struct {
        long width, height;
        int kept_width, kept_height;
    } cases[] = {{10, 20, 10, 20}, {4, 8, 4, 8},   {64, 128, 64, 128}, {3, 20, 0, 0},
                 {10, 7, 0, 0},    {65, 20, 0, 0}, {10, 129, 0, 0},    {1000, 1000, 0, 0},
                 {0, 0, 0, 0},     {-10, 20, 0, 0}};
    for (const auto& c : cases) {
        Terminal t{Kind::sixel, Colours::c16, 80, 24, 9, 18};
        take_cell_size(t, c.width, c.height);
        EXPECT_EQ(t.cell_width, c.kept_width) << c.width << "x" << c.height;
        EXPECT_EQ(t.cell_height, c.kept_height) << c.width << "x" << c.height;
    }
}

TEST(TerminalGraphicsTest, APictureThatDoesNotFitSendsNothing) {
    Painter painter({Kind::symbols, Colours::c16, 1, 1, 0, 0});
    EXPECT_EQ(draw_whole(painter, drawing()), "");
}

TEST(TerminalGraphicsTest, ATextPictureIsNotDrawn) {
    Painter painter(Terminal{});
    const render::Image text{720, 400, std::vector<std::uint32_t>(720 * 400, 0xAAAAAA)};
    EXPECT_EQ(draw_whole(painter, text), "");
}

TEST(TerminalGraphicsTest, AResetSendsEverythingAgain) {
    Terminal t;
    Painter painter(t);
    const render::Image p = drawing();
    const std::string first = draw_whole(painter, p);
    EXPECT_EQ(draw_change(painter, p, {0, 0, 639, 479}), "");
    painter.reset(t);
    EXPECT_EQ(draw_change(painter, p, {0, 0, 10, 10}), first);
}

// An image's change: the cursor to the cell, one sixel image of whole cells there.
TEST(TerminalGraphicsTest, ASixelChangeIsAnImageOfItsCellsAtItsCell) {
    const Terminal t{Kind::sixel, Colours::c16, 160, 50, 8, 20}; // picture at column 40, row 13
    Painter painter(t);
    render::Image p = drawing();
    draw_whole(painter, p);
    fill(p, 144, 150, 146, 159, vga[12]); // cell columns 18, rows 9: pixels 144 to 151, 144 to 159
    const std::string change = draw_change(painter, p, {0, 100, 639, 200});
    EXPECT_EQ(change.rfind("\x1b"
                           "7\x1b[21;59H\x1bP0;1;0q\"1;1;8;20#",
                           0),
              0u)
        << change;
    EXPECT_EQ(change.find("\x1bP", 1), change.find("\x1bP")) << "one image";
    EXPECT_LT(change.size(), 200u);
}

// Kitty's images in the bytes sent: each its keys (a=T, s=..., ...) and its data, base64
// decoded and inflated, with the cell the cursor was moved to before it.
struct KittyImage {
    std::map<std::string, std::string> keys;
    std::string pixels; // RGB
    std::string cell;   // "row;column" of the move before it, from 1
};

std::string unbase64(const std::string& text) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c ? std::strchr(digits, c) : nullptr;
        if (!at) continue;
        v = v << 6 | static_cast<unsigned>(at - digits);
        if ((bits += 6) >= 8) out += static_cast<char>(v >> (bits -= 8) & 0xFF);
    }
    return out;
}

// A kitty graphics command's keys, "a=T,f=24,...", by name.
std::map<std::string, std::string> kitty_keys(const std::string& control) {
    std::map<std::string, std::string> keys;
    std::istringstream fields(control);
    for (std::string f; std::getline(fields, f, ',');)
        keys[f.substr(0, f.find('='))] = f.substr(f.find('=') + 1);
    return keys;
}

std::vector<KittyImage> kitty_images(const std::string& bytes) {
    std::vector<KittyImage> images;
    std::string data, cell;
    for (std::size_t at = 0; (at = bytes.find('\x1b', at)) != std::string::npos;) {
        if (bytes.compare(at, 2, "\x1b[") == 0) {
            const std::size_t end = bytes.find_first_of("HCm", at);
            if (bytes[end] == 'H') cell = bytes.substr(at + 2, end - at - 2);
            at = end;
            continue;
        }
        if (bytes.compare(at, 3, "\x1b_G") != 0) {
            ++at;
            continue;
        }
        const std::size_t end = bytes.find("\x1b\\", at);
        const std::string body = bytes.substr(at + 3, end - at - 3);
        at = end + 2;
        const std::size_t semicolon = body.find(';');
        std::map<std::string, std::string> keys = kitty_keys(body.substr(0, semicolon));
        if (keys.count("a") && keys["a"] == "d") continue;
        if (keys.count("a")) images.push_back({keys, "", cell});
        data += semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
        if (keys["m"] == "0") {
            const std::string packed = unbase64(data);
            std::string raw(static_cast<std::size_t>(std::stoi(images.back().keys["s"]) *
                                                     std::stoi(images.back().keys["v"]) * 3),
                            '\0');
            uLongf size = raw.size();
            if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                           reinterpret_cast<const Bytef*>(packed.data()), packed.size()) == Z_OK &&
                size == raw.size())
                images.back().pixels = raw;
            data.clear();
        }
    }
    return images;
}

// The picture's pixels of a rectangle as RGB bytes.
std::string rgb_of(const render::Image& p, int x0, int y0, int w, int h) {
    std::string out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t c = p.rgb[static_cast<std::size_t>(y) * 640 + x];
            out += static_cast<char>(c >> 16);
            out += static_cast<char>(c >> 8 & 0xFF);
            out += static_cast<char>(c & 0xFF);
        }
    return out;
}

TEST(TerminalGraphicsTest, KittyImagesHoldThePicturesPixelsAtTheirCells) {
    const Terminal t{Kind::kitty, Colours::c16, 160, 50, 8, 20}; // picture at column 40, row 13
    Painter painter(t);
    render::Image p = drawing();
    const auto whole = kitty_images(draw_whole(painter, p));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].cell, "14;41");
    EXPECT_EQ(whole[0].keys.at("s") + "x" + whole[0].keys.at("v"), "640x480");
    EXPECT_EQ(whole[0].keys.at("c") + "x" + whole[0].keys.at("r"), "80x24");
    EXPECT_EQ(whole[0].keys.at("q"), "2") << "kitty's answers would come in as keys";
    EXPECT_TRUE(whole[0].pixels == rgb_of(p, 0, 0, 640, 480));

    fill(p, 144, 150, 146, 159, vga[12]);
    const auto change = kitty_images(draw_change(painter, p, {0, 100, 639, 200}));
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].cell, "21;59");
    EXPECT_EQ(change[0].keys.at("s") + "x" + change[0].keys.at("v"), "8x20");
    EXPECT_TRUE(change[0].pixels == rgb_of(p, 144, 140, 8, 20));
}

// Kitty keeps each image until its store is full, and then lets the oldest go: once it holds
// 16 pictures' worth of images, the whole one among them, the whole picture is sent again, the
// others let go first. A quarter of the picture changed each time: the whole and 61 quarters
// are 16.25 pictures.
TEST(TerminalGraphicsTest, KittyGetsAWholePictureAfterSixteenPicturesOfChanges) {
    Painter painter({Kind::kitty, Colours::c16, 160, 50, 8, 20});
    render::Image p = drawing();
    draw_whole(painter, p);
    int draws = 0;
    std::string bytes;
    do {
        fill(p, 0, 0, 319, 239, vga[draws % 2 ? 4 : 2]); // a quarter of the picture
        bytes = draw_change(painter, p, {0, 0, 319, 239});
        ++draws;
    } while (bytes.find("a=d") == std::string::npos && draws < 100);
    EXPECT_EQ(draws, 62);
    const auto images = kitty_images(bytes);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0].pixels == rgb_of(p, 0, 0, 640, 480));
}

// What kitty still holds after the bytes: the images sent after the last delete of them all
// (a=d with d=a or d=A, or none given, which means a).
std::vector<KittyImage> kitty_kept(const std::string& bytes) {
    std::size_t from = 0;
    for (std::size_t at = 0; (at = bytes.find("\x1b_G", at)) != std::string::npos; ++at) {
        const std::size_t end = bytes.find_first_of(";\x1b", at + 3);
        std::map<std::string, std::string> keys = kitty_keys(bytes.substr(at + 3, end - at - 3));
        if (keys["a"] == "d" && (keys["d"].empty() || keys["d"] == "a" || keys["d"] == "A"))
            from = bytes.find("\x1b\\", at) + 2;
    }
    return kitty_images(bytes.substr(from));
}

// Leaving the graphics screen, a resize, the end: the painter's erase takes off whatever the
// terminal keeps of the pictures apart from its cells, kitty's images, and nothing else, since
// the other kinds' pictures are cells, cleared with the screen.
TEST(TerminalGraphicsTest, EraseTakesOffKittysImagesAndOnlyThose) {
    const struct {
        Kind kind;
        bool kept_apart;
    } cases[] = {
        {Kind::kitty, true}, {Kind::sixel, false}, {Kind::iterm2, false}, {Kind::symbols, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Painter painter({c.kind, Colours::c16, 160, 50, 8, 20});
        render::Image p = drawing();
        std::string bytes = draw_whole(painter, p);
        fill(p, 144, 150, 146, 159, vga[12]);
        bytes += draw_change(painter, p, {0, 100, 639, 200});
        const std::string erase = painter.erase();
        if (!c.kept_apart) {
            EXPECT_EQ(erase, "");
            continue;
        }
        EXPECT_EQ(kitty_kept(bytes).size(), 2u) << "the whole picture and the change";
        EXPECT_EQ(kitty_kept(bytes + erase).size(), 0u);
        EXPECT_NE(erase.find("q=2"), std::string::npos) << "kitty's answer would come in as keys";
        // The erase leaves the painter as it was: a change after it is still a change.
        fill(p, 144, 150, 146, 159, vga[2]);
        EXPECT_EQ(kitty_images(draw_change(painter, p, {0, 100, 639, 200})).size(), 1u);
    }
}

// iTerm2's inline PNG of a change, read back by libpng, at the change's cell.
TEST(TerminalGraphicsTest, AnIterm2ImageIsAPngOfTheCellsAtItsCell) {
    Painter painter({Kind::iterm2, Colours::c16, 160, 50, 8, 20});
    render::Image p = drawing();
    draw_whole(painter, p);
    fill(p, 144, 150, 146, 159, vga[12]);
    const std::string bytes = draw_change(painter, p, {0, 100, 639, 200});
    const std::string head = "\x1b"
                             "7\x1b[21;59H\x1b]1337;File=inline=1;size=";
    ASSERT_EQ(bytes.rfind(head, 0), 0u) << bytes;
    const std::size_t colon = bytes.find(':'), bell = bytes.find('\a');
    ASSERT_NE(bell, std::string::npos);
    EXPECT_NE(bytes.find(";width=8px;height=20px;preserveAspectRatio=0:"), std::string::npos);
    const std::string png = unbase64(bytes.substr(colon + 1, bell - colon - 1));
    EXPECT_EQ(bytes.substr(head.size(), bytes.find(';', head.size()) - head.size()),
              std::to_string(png.size()));
    testing_support::Picture shown;
    std::string why;
    ASSERT_TRUE(testing_support::read_png_bytes(png, shown, testing_support::PngPixels::rgb, &why))
        << why;
    ASSERT_EQ(shown.width, 8);
    ASSERT_EQ(shown.height, 20);
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x)
            wrong += shown.at(x, y) != p.rgb[static_cast<std::size_t>(140 + y) * 640 + 144 + x];
    EXPECT_EQ(wrong, 0) << "pixels differ from the picture's";
}

// What the environment says of a terminal, as libchafa's database knows terminals.
struct DetectCase {
    const char* name;
    const char* environment; // NAME=VALUE, separated by blanks
    bool sixel_in_attributes;
    Kind kind;
    Colours colours;
};

const DetectCase detect_cases[] = {
    {"Xterm", "TERM=xterm", false, Kind::symbols, Colours::c16},
    {"XtermVt340", "TERM=xterm", true, Kind::sixel, Colours::c16},
    {"Xterm256", "TERM=xterm-256color", false, Kind::symbols, Colours::c256},
    {"Truecolor", "TERM=xterm-256color COLORTERM=truecolor", false, Kind::symbols,
     Colours::truecolor},
    {"24bit", "TERM=xterm COLORTERM=24bit", false, Kind::symbols, Colours::truecolor},
    {"Kitty", "TERM=xterm-kitty COLORTERM=truecolor", false, Kind::kitty, Colours::truecolor},
    {"KittyAnswersSixel", "TERM=xterm-kitty", true, Kind::kitty, Colours::c16},
    {"Iterm2", "TERM=xterm-256color TERM_PROGRAM=iTerm.app", false, Kind::iterm2, Colours::c256},
    {"Iterm2AnswersSixel", "TERM=xterm-256color TERM_PROGRAM=iTerm.app", true, Kind::sixel,
     Colours::c256},
    {"Mlterm", "TERM=mlterm", false, Kind::sixel, Colours::c16},
    {"Foot", "TERM=foot", false, Kind::sixel, Colours::c16},
    {"WezTerm", "TERM=xterm-256color TERM_PROGRAM=WezTerm", false, Kind::sixel, Colours::c256},
    {"LinuxConsole", "TERM=linux", false, Kind::symbols, Colours::c16},
    {"NoTerm", "", false, Kind::symbols, Colours::c16},
};

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.name;
}

class DetectTest : public ::testing::TestWithParam<DetectCase> {
  protected:
    // What libchafa and the painter read of the environment, cleared for each case and put
    // back after it.
    static constexpr const char* names[] = {"TERM",
                                            "COLORTERM",
                                            "TERM_PROGRAM",
                                            "TERM_PROGRAM_VERSION",
                                            "VTE_VERSION",
                                            "KITTY_WINDOW_ID",
                                            "KONSOLE_VERSION",
                                            "WT_SESSION",
                                            "TMUX",
                                            "STY",
                                            "MLTERM",
                                            "LC_TERMINAL",
                                            "ALACRITTY_LOG",
                                            "WEZTERM_EXECUTABLE"};
    void SetUp() override {
        for (const char* n : names) {
            if (const char* v = std::getenv(n)) saved_[n] = v;
            unsetenv(n);
        }
        std::istringstream words(GetParam().environment);
        for (std::string w; words >> w;) {
            const auto eq = w.find('=');
            setenv(w.substr(0, eq).c_str(), w.substr(eq + 1).c_str(), 1);
        }
    }
    void TearDown() override {
        for (const char* n : names) unsetenv(n);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    std::map<std::string, std::string> saved_;
};

TEST_P(DetectTest, TellsTheKindAndTheColours) {
    EXPECT_EQ(terminal_graphics::detect_kind(GetParam().sixel_in_attributes), GetParam().kind);
    EXPECT_EQ(terminal_graphics::detect_colours(), GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(Environments, DetectTest, ::testing::ValuesIn(detect_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
