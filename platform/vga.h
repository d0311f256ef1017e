// The emulated VGA as the displays see it: video memory of both modes, the cursor, the fonts
// and palette from the driver file, and what changed since the last frame was shown.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

inline constexpr int width = 640;
inline constexpr int height = 480;
inline constexpr int columns = 80;
inline constexpr int rows = 25;
inline constexpr int graphics_rows = 30; // the BIOS teletype grid of 8 x 16 cells in 640 x 480

enum class Mode { text, graphics };

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

// A rectangle of pixels, edges included; empty when right < left.
struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    void add(int x0, int y0, int x1, int y1);
};

struct Fonts {
    std::array<std::uint8_t, 256 * 8> f8{};
    std::array<std::uint8_t, 256 * 16> f16{};
    const std::uint8_t* glyph8(unsigned char c) const { return &f8[c * 8u]; }
    const std::uint8_t* glyph16(unsigned char c) const { return &f16[c * 16u]; }
};

struct Adapter {
    Mode mode = Mode::text;
    int text_mode = 3;   // BIOS mode number while in text; DOS starts in 80 x 25 colour (3)
    bool loaded = false; // the driver file has been read: fonts and palette are valid
    Fonts fonts;
    std::array<std::uint32_t, 16> palette{}; // 0xRRGGBB by colour number

    std::array<std::uint8_t, width * height> pixels{}; // colour numbers, row by row
    std::array<Cell, columns * rows> cells{};
    int row = 0, col = 0; // the BIOS cursor, from 0; shared by every kind of output

    // What changed since a display last showed the screen.
    Rect dirty_pixels;
    bool dirty_text = true;
    bool dirty_mode = true;

    Cell& cell(int r, int c) { return cells[static_cast<std::size_t>(r * columns + c)]; }
    std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Adapter& adapter();

// A mode set as the BIOS does it: memory of the new mode cleared, cursor at the top left.
void set_text_mode(int mode);
void set_graphics_mode();

} // namespace vga
