// The emulated screen's picture scaled into a window: the 4:3 area it takes, which picture
// pixels each window pixel shows, and the drawing into a buffer of 32-bit pixels.
#pragma once

#include "pc/machine.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace scaler {

// The window's area that a picture is shown in: its size matters, hence a box of a size rather
// than a vga::Rect of corners.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Box&) const = default;
};

// The largest 4:3 area centred in a window of window_w x window_h; what lies around it is black.
Box letterbox(int window_w, int window_h);

// One axis of a picture laid over the window: for each window pixel, the picture pixel it
// shows and the weight (out of 256) of the next one mixed in.
struct Axis {
    std::vector<int> first;            // picture pixel shown
    std::vector<std::uint16_t> weight; // of first + 1
    std::vector<int> last;             // the last picture pixel read: first, or first + 1

    // The window pixels [begin, end) that read any of the picture pixels lo ... hi.
    std::pair<int, int> span(int lo, int hi) const;
};

// The axis of `picture` pixels shown in `window` pixels. At a whole scale every weight is 0.
// Otherwise it is sharp bilinear: a window pixel inside one picture pixel shows it alone, only
// those that straddle two are mixed, so edges stay crisp without an uneven staircase. Smaller
// than the picture it drops pixels evenly, which at 720 to 640 is the 9th dot of each 9-dot
// text cell: the picture of VGA's own 8-dot text.
Axis axis(int picture, int window);

// a and b (0xRRGGBB) mixed, w/256 of b.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w);

// A picture of picture_w x picture_h shown in the view.
struct Fit {
    Box view;
    Axis x, y;
};

Fit fit(int picture_w, int picture_h, const Box& view);

// An RGB picture: 0xRRGGBB, row by row, width pixels a row.
struct Picture {
    const std::uint32_t* rgb = nullptr;
    int width = 0, height = 0;
};

// What is drawn into: width x height 32-bit pixels taking 0xRRGGBB, rows pitch bytes apart.
// `opaque` is set in every pixel drawn: the alpha bits of a format that has them.
struct Target {
    void* pixels = nullptr;
    std::ptrdiff_t pitch = 0;
    int width = 0, height = 0;
    std::uint32_t opaque = 0;
};

// Paints black (and opaque) all of the target but the view.
void draw_bars(const Target& target, const Box& view);

// Scales an area of the picture's pixels into its fit's view of the target; the window pixels
// drawn, empty when none.
vga::Rect draw(const Picture& picture, const Fit& fit, const vga::Rect& area, const Target& target);

} // namespace scaler
