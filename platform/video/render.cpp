// Turning video memory into what the monitor shows and into text dumps.
#include "video/render.h"

#include "cp866.h"

#include <algorithm>
#include <array>
#include <memory>

namespace render {

namespace {
// Turns the adapter's cells or colour numbers into RGB pixels, and into text for dumps. The time
// functions count VGA frames from the clock, and the phases they give decide what text_row hides.
// text_row and graphics_rect write into an image the caller keeps, already at full size, and
// report the bounds of the pixels that differ from what it held. frame makes a new image and, in
// text mode, fills it through text_row.
std::int64_t vga_frame(std::int64_t t_us) {
    return t_us * vga_hz / 1'000'000;
}
} // namespace

Phases phases_at(std::int64_t t_us) {
    const std::int64_t f = vga_frame(t_us);
    // Even stretches are on, odd ones off: at 250,000 us the frame is 17, so the cursor (17 / 16 =
    // 1) is hidden while blinking cells (17 / 32 = 0) still show.
    return {f / cursor_frames % 2 == 0, f / blink_frames % 2 == 0};
}

std::int64_t next_turn(std::int64_t t_us) {
    const std::int64_t turn = (vga_frame(t_us) / cursor_frames + 1) * cursor_frames;
    // Rounded up, or the moment given would still fall in the frame before the turn: from 0 the
    // turn is frame 16, which holds 228,572 us but not 228,571.
    return (turn * 1'000'000 + vga_hz - 1) / vga_hz;
}

vga::Rect text_row(const vga::Adapter& a, const TextPage& page, int row, Phases phases,
                   Image& out) {
    const bool blink_visible = phases.blink_on, cursor_visible = phases.cursor_on;
    vga::Rect changed;
    for (int col = 0; col < vga::columns; ++col) {
        const vga::Cell& cell = page.cells[vga::Adapter::cell_at(row, col)];
        const std::uint32_t fg = a.palette[cell.attr & 15];
        // Bit 7 of the attribute is the blink flag, so the background has only three bits, colours
        // 0 to 7.
        const std::uint32_t bg = a.palette[(cell.attr >> 4) & 7];
        const bool shown = !(cell.attr & 0x80) || blink_visible;
        const bool cursor_here = cursor_visible && row == page.row && col == page.col;
        const std::uint8_t* glyph = a.fonts.glyph16(cell.ch);
        // The line-drawing characters carry their 8th column into the 9th, so that lines join.
        const bool wide = cell.ch >= 0xC0 && cell.ch <= 0xDF;
        for (int y = 0; y < 16; ++y) {
            const std::uint8_t bits = shown ? glyph[y] : 0;
            std::array<std::uint32_t, 9> dots{};
            for (int x = 0; x < 8; ++x) dots[x] = (bits & (0x80 >> x)) ? fg : bg;
            dots[8] = wide && (bits & 1) ? fg : bg;
            // Set after the glyph's dots, so the cursor shows even on a blinking cell that is
            // hidden.
            if (cursor_here && (y == 13 || y == 14)) dots.fill(fg);
            std::uint32_t* px = &out.rgb[static_cast<std::size_t>(row * 16 + y) * text_width +
                                         static_cast<std::size_t>(col) * 9];
            if (std::equal(dots.begin(), dots.end(), px)) continue;
            // The dots are known to differ somewhere, so both searches stop within the 9 without a
            // bounds check.
            int first = 0, last = 8;
            while (dots[first] == px[first]) ++first;
            while (dots[last] == px[last]) --last;
            std::copy(dots.begin(), dots.end(), px);
            changed.add(col * 9 + first, row * 16 + y, col * 9 + last, row * 16 + y);
        }
    }
    return changed;
}

vga::Rect graphics_rect(const vga::Adapter& a, const vga::Rect& r, Image& out) {
    // Corners are inclusive. A rectangle wholly off the screen leaves left > right or top >
    // bottom, and nothing is drawn.
    const int left = std::max(r.left, 0), right = std::min(r.right, vga::width - 1);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, vga::height - 1);
    vga::Rect changed;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* in = a.pixel_row(y);
        std::uint32_t* px = &out.rgb[vga::Adapter::pixel_at(0, y)];
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x) {
            const std::uint32_t rgb = a.palette[in[x] & 15];
            if (px[x] == rgb) continue;
            px[x] = rgb;
            if (first < 0) first = x;
            last = x;
        }
        if (first >= 0) changed.add(first, y, last, y);
    }
    return changed;
}

Image frame(const vga::Adapter& a, bool blink_visible, bool cursor_visible) {
    Image img;
    if (a.mode == vga::Mode::graphics) {
        img.width = vga::width;
        img.height = vga::height;
        img.rgb.resize(a.pixels.size());
        for (std::size_t i = 0; i < a.pixels.size(); ++i) img.rgb[i] = a.palette[a.pixels[i] & 15];
        return img;
    }
    img.width = text_width;
    img.height = text_height;
    img.rgb.resize(std::size_t{text_width} * text_height);
    // The parameters come blink first, but Phases holds the cursor first; swapped, they would
    // still compile.
    for (int row = 0; row < vga::rows; ++row)
        text_row(a, {a.cells.data(), a.row, a.col}, row, {cursor_visible, blink_visible}, img);
    return img;
}

std::string dump(const vga::Adapter& a) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    if (a.mode == vga::Mode::graphics) {
        out.reserve((std::size_t{vga::width} + 1) * vga::height + 20);
        out += "graphics 640x480\n";
        for (int y = 0; y < vga::height; ++y) {
            const std::uint8_t* in = a.pixel_row(y);
            for (int x = 0; x < vga::width; ++x) out += hex[in[x] & 15];
            out += '\n';
        }
        return out;
    }
    out += "text 80x25\n";
    for (int r = 0; r < vga::rows; ++r) {
        for (int c = 0; c < vga::columns; ++c)
            cp866::append_utf8(out, cp866::unicode[a.cell(r, c).ch]);
        out += '\n';
    }
    for (int r = 0; r < vga::rows; ++r) {
        for (int c = 0; c < vga::columns; ++c) {
            const std::uint8_t attr = a.cell(r, c).attr;
            out += hex[attr >> 4];
            out += hex[attr & 15];
        }
        out += '\n';
    }
    // Counted from 1, while the adapter's row and column count from 0.
    out += "cursor " + std::to_string(a.row + 1) + " " + std::to_string(a.col + 1) + "\n";
    return out;
}

} // namespace render
