// The emulated PC's one machine, its BIOS mode sets, and its switch-on state.
#include "pc/machine.h"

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

void Adapter::set_text_mode(int new_mode) {
    mode = Mode::text;
    text_mode = new_mode;
    cells.fill(Cell{});
    row = col = 0;
    dirty_mode = dirty_text = true;
}

void Adapter::set_graphics_mode() {
    mode = Mode::graphics;
    pixels.fill(0);
    row = col = 0;
    dirty_mode = true;
    dirty_pixels.add(0, 0, width - 1, height - 1);
}

} // namespace vga

namespace pc {

constinit Machine machine{};

void reset() {
    machine = Machine{};
}

} // namespace pc
