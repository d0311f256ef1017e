// Where the 640 x 480 picture goes in a terminal, and which of its cells each of the picture's
// pixels shows in.
#pragma once

#include "pc/machine.h"
#include "terminal/graphics_painter.h"

#include <vector>

namespace terminal_graphics {

inline constexpr int picture_width = 640, picture_height = 480;
// A cell of symbols is 8 x 8 dots, as libchafa's symbols are drawn.
inline constexpr int dots = 8;

// The picture fitted at 4:3 and centred: as an image where the terminal draws pixels and
// tells the size of its cells, else as symbols.
Placement place(const Terminal& terminal);

// Cells of the placement, from 0, inclusive: the platform's rectangle, counted in cells.
using Box = vga::Rect;

// One axis of the placement: for each of the picture's pixels the first and the last of the
// placement's cells (from 0) that it shows in (first > last: it shows in none, dropped when
// the picture is made smaller), and for each pixel or dot of the placement's cells the
// picture's pixel it shows (-1: beyond the picture's edge).
struct Axis {
    std::vector<int> first, last;
    std::vector<int> source;
};
// along: the picture's pixels, size: the placement's width or height, cell: the pixels or
// dots of a cell, cells: the placement's columns or rows; overlapping: a dot's look comes
// from all the pixels it overlaps (symbols), else each pixel of an image shows the nearest
// below.
Axis make_axis(int along, int size, int cell, int cells, bool overlapping);

} // namespace terminal_graphics
