// The presenter on screens changed by hand: what each consumer is told to draw (the whole
// picture, a rectangle, text rows, the cursor's and blink's rows at their turns), that one
// consumer's present leaves another's changes to it, and when the next present is due.
#include "video/presenter.h"

#include "pc/machine.h"
#include "video/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vga {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
} // namespace vga

namespace {

using Update = video::Presenter::Update;

constexpr std::int64_t ms = 1000;

// A text row of the 720 x 400 picture.
vga::Rect text_rows(int first, int last) {
    return {0, first * 16, render::text_width - 1, last * 16 + 15};
}

class PresenterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset();
        for (std::size_t c = 0; c < 16; ++c)
            a().palette[c] = static_cast<std::uint32_t>(c * 0x111111);
    }
    static vga::Adapter& a() { return pc::machine.video; }
    static void put(int x, int y, std::uint8_t colour) {
        a().pixel(x, y) = colour;
        a().touch_pixel(x, y);
    }
    static void write_cell(int row, int col, vga::Cell cell) {
        a().cell(row, col) = cell;
        a().touch_text();
    }
};

// Graphics: the first present draws everything, the next only the rectangle written, in the
// palette's colours; with nothing written there is nothing to present, ever.
TEST_F(PresenterTest, GraphicsPresentsDrawTheRectangleWritten) {
    video::Presenter p;
    a().set_graphics_mode();
    ASSERT_TRUE(p.is_behind(0));
    const Update& first = p.present(0);
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(first.drawn, (std::vector<vga::Rect>{{0, 0, 639, 479}}));
    EXPECT_FALSE(p.is_behind(10 * ms));
    EXPECT_EQ(p.next_present(10 * ms), INT64_MAX);

    put(10, 20, 5);
    put(30, 25, 7);
    ASSERT_TRUE(p.is_behind(20 * ms));
    const Update& u = p.present(20 * ms);
    EXPECT_FALSE(u.whole);
    EXPECT_EQ(u.drawn, (std::vector<vga::Rect>{{10, 20, 30, 25}}));
    EXPECT_EQ(u.picture->width, vga::width);
    EXPECT_EQ(u.picture->rgb[vga::Adapter::pixel_at(10, 20)], 0x555555u);
    EXPECT_EQ(u.picture->rgb[vga::Adapter::pixel_at(30, 25)], 0x777777u);
    EXPECT_TRUE(p.present(30 * ms).drawn.empty());
}

// Each consumer has its changes to itself: one that presents takes nothing from another, which
// still draws all that changed since its own last present.
TEST_F(PresenterTest, OneConsumersPresentLeavesAnothersChanges) {
    a().set_graphics_mode();
    video::Presenter window, recording;
    window.present(0);
    recording.present(0);
    put(100, 100, 1);
    window.present(10 * ms);
    put(200, 150, 2);
    window.present(20 * ms);
    EXPECT_FALSE(window.is_behind(20 * ms));
    ASSERT_TRUE(recording.is_behind(20 * ms));
    EXPECT_EQ(recording.present(20 * ms).drawn, (std::vector<vga::Rect>{{100, 100, 200, 150}}));
}

// A mode set, a new driver (palette and fonts) or a lost picture: everything anew.
TEST_F(PresenterTest, AModeSetOrALostPictureDrawsEverything) {
    a().set_graphics_mode();
    video::Presenter p;
    p.present(0);
    a().set_text_mode(3);
    EXPECT_TRUE(p.present(10 * ms).whole);
    EXPECT_EQ(p.shown_mode(), vga::Mode::text);
    EXPECT_FALSE(p.present(20 * ms).whole);
    a().touch_all();
    EXPECT_TRUE(p.present(30 * ms).whole);
    p.redraw_all();
    const Update& u = p.present(40 * ms);
    EXPECT_TRUE(u.whole);
    EXPECT_EQ(u.drawn, (std::vector<vga::Rect>{text_rows(0, 24)}));
}

// Text: the rows whose cells differ from those last drawn, runs of rows as one rectangle; the
// cursor's old and new rows when it moves; a cell written as it was is no change.
TEST_F(PresenterTest, TextPresentsDrawTheRowsThatDiffer) {
    video::Presenter p;
    p.present(0);
    write_cell(5, 3, {'A', 0x07});
    write_cell(6, 0, {'B', 0x07});
    write_cell(10, 79, {'C', 0x1E});
    EXPECT_EQ(p.present(10 * ms).drawn,
              (std::vector<vga::Rect>{text_rows(5, 6), text_rows(10, 10)}));
    write_cell(5, 3, {'A', 0x07});
    EXPECT_TRUE(p.present(20 * ms).drawn.empty());
    a().row = 12;
    a().col = 40;
    a().touch_text();
    EXPECT_EQ(p.present(30 * ms).drawn,
              (std::vector<vga::Rect>{text_rows(0, 0), text_rows(12, 12)}));
}

// The cursor turns every 16 of the VGA's 70 frames a second, blinking cells every 32: a text
// screen is behind at each turn, drawing the cursor's row, and the blinking rows every second
// turn; the next present is due at the next turn.
TEST_F(PresenterTest, TheCursorAndBlinkTurnsAreDue) {
    video::Presenter p;
    write_cell(3, 0, {'X', 0x87}); // blinking
    a().row = 20;
    p.present(0);
    const std::int64_t turn1 = render::next_turn(0), turn2 = render::next_turn(turn1);
    EXPECT_EQ(p.next_present(1), turn1);
    EXPECT_FALSE(p.is_behind(turn1 - 1));
    ASSERT_TRUE(p.is_behind(turn1));
    EXPECT_EQ(p.present(turn1).drawn, (std::vector<vga::Rect>{text_rows(20, 20)}));
    EXPECT_EQ(p.present(turn2).drawn, (std::vector<vga::Rect>{text_rows(3, 3), text_rows(20, 20)}));
}

// A consumer that shows the text screen as cells is told the same rows as one that shows its
// picture, at the same moments, but no text picture is drawn for it.
TEST_F(PresenterTest, AConsumerOfCellsIsToldTheRowsWithoutAPicture) {
    video::Presenter pictures, cells(0, false);
    const auto both = [&](std::int64_t t) {
        const std::vector<vga::Rect> drawn = pictures.present(t).drawn;
        const Update& u = cells.present(t);
        EXPECT_EQ(u.drawn, drawn) << "at " << t;
        EXPECT_TRUE(std::all_of(u.picture->rgb.begin(), u.picture->rgb.end(),
                                [](std::uint32_t c) { return c == 0; }))
            << "a text picture drawn at " << t;
    };
    write_cell(3, 0, {'X', 0x8F}); // blinking, white
    write_cell(7, 5, {'Y', 0x1E});
    a().row = 20;
    both(0);
    write_cell(9, 9, {'Z', 0x70});
    both(10 * ms);
    const std::int64_t turn1 = render::next_turn(10 * ms);
    both(turn1);
    both(render::next_turn(turn1));
    EXPECT_EQ(cells.next_present(1), pictures.next_present(1));
}

// A gap between presents holds the next back until the gap has passed.
TEST_F(PresenterTest, TheFrameGapSpacesPresents) {
    a().set_graphics_mode();
    video::Presenter p(14'285);
    p.present(1000);
    put(0, 0, 1);
    EXPECT_EQ(p.next_present(2000), 1000 + 14'285);
    EXPECT_EQ(p.next_present(20'000), 20'000);
}

// A turn draws the text screen as last presented, at the turn's phases: not what the program
// has written since.
TEST_F(PresenterTest, ATurnDrawsTheScreenAsLastPresented) {
    video::Presenter p;
    write_cell(0, 0, {'A', 0x07});
    a().row = 4;
    const std::vector<std::uint32_t>& picture = p.present(0).picture->rgb;
    const std::vector<std::uint32_t> row0(picture.begin(), picture.begin() + 720 * 16);
    write_cell(0, 0, {'Z', 0x70});
    a().row = 9;
    const Update& u = p.turn(render::next_turn(0));
    EXPECT_EQ(u.drawn, (std::vector<vga::Rect>{text_rows(4, 4)}));
    EXPECT_TRUE(std::equal(row0.begin(), row0.end(), u.picture->rgb.begin()))
        << "row 0 still shows the A";
    EXPECT_TRUE(p.is_behind(render::next_turn(0))) << "the program's changes are still to draw";
}

} // namespace

// What changed is told apart from what was drawn: a graphics rectangle written with what it
// held is drawn but changes nothing; of one written larger than the pixels changed, only the
// box around those; a whole present changes everything drawn.
TEST_F(PresenterTest, GraphicsPresentsTellThePixelsThatChanged) {
    a().set_graphics_mode();
    video::Presenter p;
    const Update& first = p.present(0);
    EXPECT_EQ(first.changed, first.drawn);
    a().touch_pixels(0, 0, 639, 99);
    const Update& same = p.present(10 * ms);
    EXPECT_EQ(same.drawn, (std::vector<vga::Rect>{{0, 0, 639, 99}}));
    EXPECT_TRUE(same.changed.empty());
    a().touch_pixels(0, 0, 639, 479);
    put(40, 50, 3);
    put(45, 52, 0); // as it was
    put(41, 60, 9);
    EXPECT_EQ(p.present(20 * ms).changed, (std::vector<vga::Rect>{{40, 50, 41, 60}}));
}

// A text present or turn tells, of each run of rows drawn, the dots that changed: the cursor's
// two lines of its cell at a turn of the cursor, the lit dots of a blinking glyph at a turn of
// the blink, nothing of a row drawn only because the cursor left it while hidden.
TEST_F(PresenterTest, TextPresentsTellTheDotsThatChanged) {
    a().fonts.f16[std::size_t{'X'} * 16 + 5] = 0x18; // two dots lit, the 4th and 5th
    write_cell(3, 2, {'X', 0x87});                   // blinking
    a().row = 20;
    a().col = 7;
    video::Presenter p;
    const Update& first = p.present(0);
    EXPECT_EQ(first.changed, first.drawn);
    const std::int64_t turn1 = render::next_turn(0), turn2 = render::next_turn(turn1);
    const vga::Rect cursor{7 * 9, 20 * 16 + 13, 7 * 9 + 8, 20 * 16 + 14};
    const vga::Rect blink{2 * 9 + 3, 3 * 16 + 5, 2 * 9 + 4, 3 * 16 + 5};
    EXPECT_EQ(p.present(turn1).changed, (std::vector<vga::Rect>{cursor}));
    EXPECT_EQ(p.turn(turn2).changed, (std::vector<vga::Rect>{blink, cursor}));
    const std::int64_t turn3 = render::next_turn(turn2);
    EXPECT_EQ(p.present(turn3).changed, (std::vector<vga::Rect>{cursor}));
    a().row = 0;
    a().touch_text();
    const Update& moved = p.present(turn3 + 1); // the cursor hidden in both rows
    EXPECT_EQ(moved.drawn, (std::vector<vga::Rect>{text_rows(0, 0), text_rows(20, 20)}));
    EXPECT_TRUE(moved.changed.empty());
}
