// What the emulated screen looks like: the picture the monitor shows, as RGB, and as text.
#pragma once

#include "pc/machine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row
};

// Text mode cells are 9 dots wide, as VGA shows them: 720 x 400.
inline constexpr int text_width = 720;
inline constexpr int text_height = 400;

// The VGA shows 70 frames a second in both modes. The text cursor is shown for 16 frames and
// hidden for 16; blinking characters are shown for 32 and hidden for 32. Every display draws
// the text screen of a moment in the phases of that moment, counted from the program's clock.
inline constexpr std::int64_t vga_hz = 70;
// A frame of the VGA's: the live displays present no more often.
inline constexpr std::int64_t frame_us = 1'000'000 / vga_hz;
inline constexpr std::int64_t cursor_frames = 16;
inline constexpr std::int64_t blink_frames = 32;

struct Phases {
    bool cursor_on = true;
    bool blink_on = true;
    bool operator==(const Phases&) const = default;
};

// The phases at t_us of the program's clock.
Phases phases_at(std::int64_t t_us);
// The first moment after t_us at which the cursor turns; every blink turn is one of those.
std::int64_t next_turn(std::int64_t t_us);

// Graphics mode: 640 x 480 in the palette's colours. Text mode: 720 x 400, blinking cells and
// the cursor in the phases given.
Image frame(const vga::Adapter& a, bool blink_visible = true, bool cursor_visible = true);

// Converts a rectangle of graphics memory (clipped to the screen) into an image of 640 x 480:
// the window redraws only what changed. Gives the part of the image that this changed, so that
// no consumer has to compare pictures again.
vga::Rect graphics_rect(const vga::Adapter& a, const vga::Rect& r, Image& out);

// A text screen's cells and cursor, as the adapter holds them now or as a display last showed
// them.
struct TextPage {
    const vga::Cell* cells; // vga::rows x vga::columns
    int row, col;
};

// Draws one text row of cells into an image of text_width, in the adapter's palette and font:
// displays redraw rows one by one. Gives the part of the image that this changed.
vga::Rect text_row(const vga::Adapter& a, const TextPage& page, int row, Phases phases, Image& out);

// The image as the bytes of a PNG file; false with a reason when it can't be encoded.
bool encode_png(const Image& image, std::string& png, std::string& error);

// The screen as text: "graphics 640x480" and 480 rows of a hex digit a pixel, or "text 80x25",
// 25 rows of characters (UTF-8), 25 rows of attribute bytes in hex and "cursor ROW COL".
std::string dump(const vga::Adapter& a);

} // namespace render
