// Colours as SGR parameters: 24-bit (38;2;R;G;B), xterm's 256 (38;5;N) or ANSI's 16 (30 to 37
// and 90 to 97, the bright ones).
#include "terminal/graphics_pen.h"

namespace terminal_graphics {

// Writes colours as SGR parameters and remembers the pair last sent, so that set adds only what
// differs. colour gives bare parameters, which set wraps in one escape sequence. finish resets the
// terminal and forgets the pair, so the next set sends its background again.
void Pen::colour(bool background, int value, std::string& out) const {
    switch (colours_) {
    case Colours::truecolor:
        out += background ? "48;2;" : "38;2;";
        out += std::to_string(value >> 16 & 0xFF) + ';' + std::to_string(value >> 8 & 0xFF) + ';' +
               std::to_string(value & 0xFF);
        break;
    case Colours::c256:
        out += background ? "48;5;" : "38;5;";
        out += std::to_string(value);
        break;
    case Colours::c16:
        // Bright red, 9, gives 82 + 9 = 91 as foreground and 101 as background.
        out += std::to_string((value < 8 ? 30 : 90 - 8) + value + (background ? 10 : 0));
        break;
    }
}

void Pen::set(int fg, int bg, std::string& out) {
    // A negative fg leaves fg_ alone, so a symbol after a space need not send the same foreground
    // again.
    const bool new_fg = fg >= 0 && fg != fg_, new_bg = bg != bg_;
    if (!new_fg && !new_bg) return;
    out += "\x1b[";
    if (new_fg) colour(false, fg, out);
    if (new_fg && new_bg) out += ';';
    if (new_bg) colour(true, bg, out);
    out += 'm';
    if (new_fg) fg_ = fg;
    bg_ = bg;
}

void Pen::finish(std::string& out) {
    if (fg_ != -2 || bg_ != -2) out += "\x1b[m";
    fg_ = bg_ = -2;
}

int Pen::black() const {
    // Entry 16 is the cube's fixed black; the first 16 entries are the terminal's own to change.
    return colours_ == Colours::c256 ? 16 : 0;
}

void move_to(int row, int column, std::string& out) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

void black_margins(const Terminal& t, const Placement& p, Pen& pen, std::string& out) {
    const auto spaces = [&](int row, int from, int to) {
        if (from >= to) return;
        move_to(row, from, out);
        pen.set(-1, pen.black(), out);
        out.append(static_cast<std::size_t>(to - from), ' ');
    };
    for (int row = 0; row < t.rows; ++row) {
        if (row < p.row || row >= p.row + p.rows) {
            spaces(row, 0, t.columns);
        } else {
            // With 80 columns and a placement of 64 from column 8, this fills 0 to 7 and the next
            // call 72 to 79.
            spaces(row, 0, p.column);
            spaces(row, p.column + p.columns, t.columns);
        }
    }
}

} // namespace terminal_graphics
