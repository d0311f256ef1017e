// The picture's place: the largest 4:3 rectangle that fits the text page's area, in whole cells
// where it starts.
#include "terminal/graphics_place.h"

#include <algorithm>

namespace terminal_graphics {

namespace {

// Symbols: the cell's shape from its pixels when the terminal tells them, else a cell twice as
// tall as wide, as most terminal fonts are.
Placement place_symbols(const Terminal& t) {
    const int cw = t.cell_width > 0 && t.cell_height > 0 ? t.cell_width : 1;
    const int ch = t.cell_width > 0 && t.cell_height > 0 ? t.cell_height : 2;
    Placement p;
    // columns * cw : rows * ch = 4 : 3, rows rounded to the nearest.
    int columns = static_cast<int>(std::min<long long>(t.columns, 4LL * t.rows * ch / (3LL * cw)));
    int rows = static_cast<int>((6LL * columns * cw + 4LL * ch) / (8LL * ch));
    while (rows > t.rows) rows = static_cast<int>((6LL * --columns * cw + 4LL * ch) / (8LL * ch));
    if (columns <= 0 || rows <= 0) return p;
    p.columns = columns;
    p.rows = rows;
    p.width = columns * dots;
    p.height = rows * dots;
    p.column = (t.columns - columns) / 2;
    p.row = (t.rows - rows) / 2;
    return p;
}

// An image as large as the text page's 80 x 25 cells, so that the picture keeps its size from
// one screen to the next, and no larger than the terminal takes (each box sent is whole cells
// of it). The bottom row is kept free, since the cursor moves below an image and a terminal
// scrolls when that is past its last row.
Placement place_image(const Terminal& t) {
    const long long room_w = static_cast<long long>(t.columns) * t.cell_width;
    const long long room_h = static_cast<long long>(t.rows - 1) * t.cell_height;
    long long width = std::min(room_w, static_cast<long long>(vga::columns) * t.cell_width);
    long long height = std::min(room_h, static_cast<long long>(vga::rows) * t.cell_height);
    if (t.largest_width > 0 && t.largest_height > 0) {
        width =
            std::min(width, static_cast<long long>(t.largest_width / t.cell_width) * t.cell_width);
        height = std::min(height,
                          static_cast<long long>(t.largest_height / t.cell_height) * t.cell_height);
    }
    Placement p;
    p.image = true;
    p.width = static_cast<int>(std::min(width, height * 4 / 3));
    p.height = p.width * 3 / 4;
    if (p.width <= 0 || p.height <= 0) return {};
    p.columns = (p.width + t.cell_width - 1) / t.cell_width;
    p.rows = (p.height + t.cell_height - 1) / t.cell_height;
    // Centred to the nearest cell.
    p.column = static_cast<int>(((room_w - p.width) / 2 + t.cell_width / 2) / t.cell_width);
    p.row = static_cast<int>(((room_h - p.height) / 2 + t.cell_height / 2) / t.cell_height);
    p.column = std::min(p.column, t.columns - p.columns);
    p.row = std::min(p.row, t.rows - 1 - p.rows);
    return p;
}

} // namespace

void take_cell_size(Terminal& t, long width, long height) {
    const bool sane = width >= 4 && width <= 64 && height >= 8 && height <= 128;
    t.cell_width = sane ? static_cast<int>(width) : 0;
    t.cell_height = sane ? static_cast<int>(height) : 0;
}

Placement place(const Terminal& t) {
    if (t.columns <= 0 || t.rows <= 0) return {};
    const bool pixels = t.kind != Kind::symbols && t.cell_width > 0 && t.cell_height > 0;
    if (pixels && t.rows > 1) {
        if (Placement p = place_image(t); p.columns > 0) return p;
    }
    return place_symbols(t);
}

Axis make_axis(int along, int size, int cell, int cells, bool overlapping) {
    Axis a;
    a.first.resize(along);
    a.last.resize(along);
    // Pixel x covers [x, x + 1) of the picture, so [x * size / along, (x + 1) * size / along)
    // of the placement: the placement's pixels or dots whose start falls there (nearest
    // below) for an image, and all that overlap it for symbols.
    for (int x = 0; x < along; ++x) {
        const long long lo = static_cast<long long>(x) * size, hi = lo + size;
        const int from = static_cast<int>(overlapping ? lo / along : (lo + along - 1) / along);
        const int to = static_cast<int>((hi + along - 1) / along) - 1;
        a.first[x] = from / cell;
        a.last[x] = from <= to ? std::min(to / cell, cells - 1) : from / cell - 1;
    }
    a.source.assign(static_cast<std::size_t>(cells) * cell, -1);
    for (int i = 0; i < size; ++i)
        a.source[i] = static_cast<int>(static_cast<long long>(i) * along / size);
    return a;
}

} // namespace terminal_graphics
