// The text screen written into a terminal as real text: the 80 x 25 cells centred in it (in 24
// rows, one blank row folded away), code page 866 as UTF-8, the palette's colours in the colours
// the terminal takes, the blinking cells and the cursor turned in the program's own phases. Only
// the cells that differ from what was sent go out.
#pragma once

#include "terminal/graphics_painter.h"
#include "terminal/graphics_pen.h"
#include "terminal/pause_notice.h"
#include "video/presenter.h"

#include <array>
#include <cstdint>
#include <string>

namespace terminal_text {

class Screen {
  public:
    explicit Screen(terminal_graphics::Colours colours) : colours_(colours), pen_(colours) {}

    // What the terminal shows is lost (cleared, resized, drawn over): the next draw sends all.
    void forget() {
        known_ = false;
        covered_ = given_back_ = -1;
    }

    // Whether a terminal of columns x rows holds the page.
    static bool fits(int columns, int rows);
    // The cells that show the page in a terminal of columns x rows that holds it.
    static pause_notice::Area area(int columns, int rows);

    // The terminal's row is someone else's (the pause's notice over the page's last row): the
    // draws leave it, and the cursor out of it, until given back; then the next draw sends the
    // page's row there again.
    void cover(int row) { covered_ = row; }
    void give_back() {
        given_back_ = covered_;
        covered_ = -1;
    }

    // The bytes that bring a terminal of columns x rows (large enough) up to the text page of
    // a present: the rows it drew compared cell for cell with what was sent, then the cursor.
    std::string draw(const vga::Adapter& a, const video::Presenter::Update& update, int columns,
                     int rows);
    // The last draw cleared the terminal first, taking off whatever else was on it.
    bool cleared() const { return cleared_; }

    // The notice a terminal too small shows instead, the screen cleared: one line, wrapped at
    // the terminal's width.
    std::string notice(int columns, int rows);

    // The page's row left out in a terminal of rows rows (-1: none): in a terminal one row
    // short, a blank row that the cursor is not on, the last of the longest run of them, so
    // that no word is hidden; where no row is blank, the last row, or the first when the
    // cursor is on the last.
    static int folded_row(const vga::Adapter& a, int rows);

  private:
    // A cell as sent: its character and the colours of its text and of its background, in the
    // terminal's terms (0xRRGGBB, or a colour number).
    struct Sent {
        char32_t ch = 0;
        int fg = 0, bg = 0;
        bool operator==(const Sent&) const = default;
    };

    int colour(std::uint32_t rgb, int vga_index) const;
    void move(std::string& out, int row, int col);

    terminal_graphics::Colours colours_;
    bool known_ = false;   // sent_ is what the terminal shows
    bool cleared_ = false; // the last draw began by clearing the terminal
    int folded_ = -1;      // the page's row left out when sent_ was sent
    int covered_ = -1;     // the terminal's row the draws leave (-1: none)
    int given_back_ = -1;  // the terminal's row given back, to be sent again
    std::array<Sent, std::size_t{vga::columns} * vga::rows> sent_{};
    // The terminal's state as last left: its colours, its cursor's place (-1: not known) and
    // whether the cursor shows.
    terminal_graphics::Pen pen_;
    int cursor_row_ = -1, cursor_col_ = -1;
    bool cursor_shown_ = false;
};

} // namespace terminal_text
