// The emulated PC's one machine, its BIOS mode sets, and its switch-on state.
#include "pc/machine.h"

#include <algorithm>
#include <bitset>

namespace vga {

void Rect::add(int x0, int y0, int x1, int y1) {
    // Taken apart because min and max against the empty 0, 0, -1, -1 would drag the rectangle to
    // the corner: adding pixel 100, 50 would cover everything from 0, 0.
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
    touch_all();
}

void Adapter::set_graphics_mode() {
    mode = Mode::graphics;
    pixels.fill(0);
    row = col = 0;
    touch_all();
}

void Adapter::hand_out_damage() {
    for (Damage& d : damage) {
        // An empty rectangle still has edges, and adding them would stretch a slot's damage to the
        // corner.
        if (!fresh.pixels.empty())
            d.pixels.add(fresh.pixels.left, fresh.pixels.top, fresh.pixels.right,
                         fresh.pixels.bottom);
        d.text = d.text || fresh.text;
        d.all = d.all || fresh.all;
    }
    // Damage{} here would mark everything changed again at each call.
    fresh = no_damage;
}

namespace {
std::bitset<damage_slots> claimed;
} // namespace

std::optional<std::size_t> claim_damage_slot() {
    for (std::size_t slot = 0; slot < damage_slots; ++slot) {
        if (claimed[slot]) continue;
        claimed[slot] = true;
        // Unclaimed slots gather damage too, so the slot starts over with text and all set.
        pc::machine.video.damage[slot] = Damage{};
        return slot;
    }
    return std::nullopt;
}

void release_damage_slot(std::size_t slot) {
    claimed[slot] = false;
}

} // namespace vga

namespace pc {

constinit Machine machine{};

void reset() {
    // The assignment copies the dropped count through SharedCount, as an atomic has no copy
    // assignment.
    machine = Machine{};
}

} // namespace pc
