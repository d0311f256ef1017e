// The notice's place beside the program's screen, and its bytes.
#include "terminal/pause_notice.h"

#include "terminal/graphics_pen.h"

#include <algorithm>

namespace pause_notice {

Place place(const Area& shown, int columns, int rows) {
    Place p;
    if (rows <= 0 || columns <= 0) return p;
    const int bottom = shown.top + std::max(shown.rows, 1) - 1;
    p.over = bottom + 1 >= rows;
    p.row = std::clamp(p.over ? bottom : bottom + 1, 0, rows - 1);
    // Under an area as wide as the terminal when there is none.
    const int left = shown.columns > 0 ? std::max(shown.left, 0) : 0;
    const int width = std::min(shown.columns > 0 ? shown.columns : columns, columns - left);
    p.length = std::clamp(static_cast<int>(words.size()), 0, width);
    p.column = left + (width - p.length) / 2;
    return p;
}

std::string show(const Place& p) {
    if (p.row < 0 || p.length <= 0) return {};
    std::string out = "\0337"; // ESC 7: the cursor, its place and attributes, kept
    terminal_graphics::move_to(p.row, p.column, out);
    out += "\x1b[0;7m";
    out += words.substr(0, static_cast<std::size_t>(p.length));
    return out + "\0338";
}

std::string clear(const Place& p, std::string_view colours) {
    if (p.row < 0 || p.length <= 0) return {};
    std::string out = "\0337";
    terminal_graphics::move_to(p.row, p.column, out);
    out.append("\x1b[0m").append(colours);
    out.append(static_cast<std::size_t>(p.length), ' ');
    return out + "\0338";
}

} // namespace pause_notice
