// The text page's cells compared with those sent, the differing ones written with the least
// moves and colour changes, the cursor put and turned last.
#include "terminal/text_screen.h"

#include "cp866.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace terminal_text {
namespace {

// VGA numbers its colours blue, green, red (bit 0 blue); ANSI red, green, blue.
int ansi(int vga) {
    return ((vga & 1) << 2) | (vga & 2) | ((vga & 4) >> 2);
}

// The colour of xterm's 256 nearest to rgb: the 6 x 6 x 6 cube or the 24 greys. The first 16
// are left out: each terminal chooses them as it likes.
std::uint32_t nearest_256(std::uint32_t rgb) {
    constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    const int r = static_cast<int>(rgb >> 16 & 255), g = static_cast<int>(rgb >> 8 & 255),
              b = static_cast<int>(rgb & 255);
    const auto distance = [&](int r2, int g2, int b2) {
        return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
    };
    const auto level = [&](int v) {
        return static_cast<int>(
            std::min_element(std::begin(levels), std::end(levels),
                             [v](int x, int y) { return std::abs(x - v) < std::abs(y - v); }) -
            std::begin(levels));
    };
    const int lr = level(r), lg = level(g), lb = level(b);
    int best = 16 + 36 * lr + 6 * lg + lb;
    int best_distance = distance(levels[lr], levels[lg], levels[lb]);
    for (int k = 0; k < 24; ++k) {
        const int v = 8 + 10 * k;
        if (distance(v, v, v) < best_distance) {
            best_distance = distance(v, v, v);
            best = 232 + k;
        }
    }
    return static_cast<std::uint32_t>(best);
}

constexpr char32_t nothing_sent = std::numeric_limits<char32_t>::max();

} // namespace

bool Screen::fits(int columns, int rows) {
    return columns >= vga::columns && rows >= vga::rows - 1;
}

pause_notice::Area Screen::area(int columns, int rows) {
    return {std::max((rows - vga::rows) / 2, 0), std::min(rows, int{vga::rows}),
            (columns - vga::columns) / 2, vga::columns};
}

int Screen::folded_row(const vga::Adapter& a, int rows) {
    if (rows >= vga::rows) return -1;
    const auto blank = [&](int row) {
        if (row == a.row) return false;
        const int background = a.cell(row, 0).attr & 0x70;
        for (int col = 0; col < vga::columns; ++col) {
            const vga::Cell& c = a.cell(row, col);
            if ((c.ch != ' ' && c.ch != 0 && c.ch != 0xFF) || (c.attr & 0x70) != background)
                return false;
        }
        return true;
    };
    int best = -1, best_run = 0, run = 0;
    for (int row = 0; row < vga::rows; ++row) {
        run = blank(row) ? run + 1 : 0;
        if (run > best_run) {
            best_run = run;
            best = row;
        }
    }
    if (best >= 0) return best;
    return a.row == vga::rows - 1 ? 0 : vga::rows - 1;
}

// The colour in the terminal's terms: 0xRRGGBB, one of xterm's 256, or one of ANSI's 16 (the
// bright eight as aixterm's bright colours, which terminals show as such; bold would make many
// of them draw a bolder face instead).
int Screen::colour(std::uint32_t rgb, int vga_index) const {
    switch (colours_) {
    case terminal_graphics::Colours::truecolor:
        return static_cast<int>(rgb);
    case terminal_graphics::Colours::c256:
        return static_cast<int>(nearest_256(rgb));
    case terminal_graphics::Colours::c16:
        break;
    }
    return ansi(vga_index & 7) | (vga_index & 8);
}

void Screen::move(std::string& out, int row, int col) {
    if (row == cursor_row_ && col == cursor_col_) return;
    terminal_graphics::move_to(row, col, out);
    cursor_row_ = row;
    cursor_col_ = col;
}

std::string Screen::draw(const vga::Adapter& a, const video::Presenter::Update& update, int columns,
                         int rows) {
    std::string out;
    const int folded = folded_row(a, rows);
    if (folded != folded_) known_ = false;
    folded_ = folded;
    const pause_notice::Area page = area(columns, rows);
    const int top = page.top, left = page.left;
    // The terminal's row that shows the page's row.
    const auto shown_at = [&](int row) {
        return top + row - (folded >= 0 && row > folded ? 1 : 0);
    };
    bool all = update.whole || !known_;
    cleared_ = !known_;
    if (!known_) {
        out += "\x1b[0m\x1b[2J";
        pen_ = terminal_graphics::Pen(colours_);
        cursor_row_ = cursor_col_ = -1;
        cursor_shown_ = true; // hidden below, whatever it was
        for (Sent& s : sent_) s.ch = nothing_sent;
    }
    std::array<bool, vga::rows> looked{};
    if (all) looked.fill(true);
    for (const vga::Rect& r : update.drawn)
        for (int row = std::max(r.top / 16, 0); row <= std::min(r.bottom / 16, vga::rows - 1);
             ++row)
            looked[static_cast<std::size_t>(row)] = true;
    for (int row = 0; row < vga::rows && given_back_ >= 0; ++row) {
        if (shown_at(row) != given_back_ || row == folded) continue;
        looked[static_cast<std::size_t>(row)] = true;
        for (int col = 0; col < vga::columns; ++col)
            sent_[vga::Adapter::cell_at(row, col)].ch = nothing_sent;
    }
    given_back_ = -1;

    std::array<int, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[static_cast<std::size_t>(i)] = colour(a.palette[static_cast<std::size_t>(i)], i);
    const render::Phases phases = update.phases;
    for (int row = 0; row < vga::rows; ++row) {
        if (!looked[static_cast<std::size_t>(row)] || row == folded || shown_at(row) == covered_)
            continue;
        for (int col = 0; col < vga::columns; ++col) {
            const vga::Cell& cell = a.cell(row, col);
            const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
            const bool shown = !(cell.attr & 0x80) || phases.blink_on;
            const Sent want{shown ? cp866::unicode[cell.ch] : U' ',
                            palette[static_cast<std::size_t>(fg)],
                            palette[static_cast<std::size_t>(bg)]};
            Sent& sent = sent_[vga::Adapter::cell_at(row, col)];
            if (want == sent) continue;
            // The cursor out of the way while the cells change under it.
            if (cursor_shown_) {
                out += "\x1b[?25l";
                cursor_shown_ = false;
            }
            move(out, shown_at(row), left + col);
            pen_.set(want.fg, want.bg, out);
            cp866::append_utf8(out, want.ch);
            sent = want;
            // At the terminal's last column the cursor stays, or wraps: where is not certain.
            if (++cursor_col_ >= columns) cursor_row_ = cursor_col_ = -1;
        }
    }
    move(out, shown_at(a.row), left + a.col);
    const bool cursor_on = phases.cursor_on && shown_at(a.row) != covered_;
    if (cursor_on != cursor_shown_) {
        out += cursor_on ? "\x1b[?25h" : "\x1b[?25l";
        cursor_shown_ = cursor_on;
    }
    known_ = true;
    return out;
}

std::string Screen::notice(int columns, int rows) {
    const std::string text = "npp-mnemo needs a terminal of 80 x 24 at least; this one is " +
                             std::to_string(columns) + " x " + std::to_string(rows);
    known_ = false;
    // Broken at the blanks, a word longer than the width at the width: autowrap is off, and
    // a line longer than the terminal would be cut short.
    const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
    std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H", line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            const std::size_t room =
                line.empty() ? width : width - std::min(width, line.size() + 1);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                break;
            }
            if (!line.empty()) {
                out += line + "\r\n";
                line.clear();
                continue;
            }
            out += word.substr(0, width) + "\r\n";
            word.erase(0, width);
        }
    }
    return out + line;
}

} // namespace terminal_text
