// The emulated adapter's state and its BIOS mode sets.
#include "vga.h"

#include <algorithm>

namespace vga {

void Rect::add(int x0, int y0, int x1, int y1) {
    if (empty()) {
        *this = {x0, y0, x1, y1};
        return;
    }
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
}

Adapter& adapter() {
    // Never destroyed: output flushed at exit may still reach the screen.
    static Adapter* const a = new Adapter;
    return *a;
}

void set_text_mode(int mode) {
    Adapter& a = adapter();
    a.mode = Mode::text;
    a.text_mode = mode;
    a.cells.fill(Cell{});
    a.row = a.col = 0;
    a.dirty_mode = a.dirty_text = true;
}

void set_graphics_mode() {
    Adapter& a = adapter();
    a.mode = Mode::graphics;
    a.pixels.fill(0);
    a.row = a.col = 0;
    a.dirty_mode = true;
    a.dirty_pixels.add(0, 0, width - 1, height - 1);
}

} // namespace vga
