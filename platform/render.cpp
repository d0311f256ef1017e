// Turning video memory into what the monitor shows, into PNG data and into text dumps.
#include "render.h"

#include "cp866.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <new>

namespace render {

namespace {
// The number of the display frame under way at t_us, rounded down for times from 0 on. Phases and
// turns are both counted in these whole frames, so they agree on when a change happens.
std::int64_t vga_frame(std::int64_t t_us) {
    return t_us * vga_hz / 1'000'000;
}
} // namespace

// Each phase lasts its own number of frames and alternates, even counts being the visible ones, so
// cursor and blinking text both start visible at time 0.
Phases phases_at(std::int64_t t_us) {
    const std::int64_t f = vga_frame(t_us);
    return {f / cursor_frames % 2 == 0, f / blink_frames % 2 == 0};
}

// The first moment after t_us at which the cursor phase changes: the next multiple of
// cursor_frames strictly beyond the current frame, even when t_us is itself on a turn.
// blink_frames plays no part, so a blink turn is met only where it coincides with a cursor turn.
std::int64_t next_turn(std::int64_t t_us) {
    const std::int64_t frame = (vga_frame(t_us) / cursor_frames + 1) * cursor_frames;
    // Rounded up, since a moment rounded down could still belong to the frame before, and
    // phases_at would then show the old phase.
    return (frame * 1'000'000 + vga_hz - 1) / vga_hz;
}

// Draws one row of cells, each 9 dots wide and 16 high, into an image that must already have the
// full text picture's size. Only this row's 16 lines are written.
void text_row(const vga::Adapter& a, int row, bool blink_visible, bool cursor_visible, Image& out) {
    for (int col = 0; col < vga::columns; ++col) {
        const vga::Cell& cell = a.cell(row, col);
        // The low four bits choose the foreground, the next three the background, and the top bit
        // blinks. Attribute 0x9E is thus colour 14 on colour 1, blinking.
        const std::uint32_t fg = a.palette[cell.attr & 15];
        const std::uint32_t bg = a.palette[(cell.attr >> 4) & 7];
        const bool shown = !(cell.attr & 0x80) || blink_visible;
        const bool cursor_here = cursor_visible && row == a.row && col == a.col;
        const std::uint8_t* glyph = a.fonts.glyph16(cell.ch);
        // The line-drawing characters carry their 8th column into the 9th, so that lines join.
        const bool wide = cell.ch >= 0xC0 && cell.ch <= 0xDF;
        for (int y = 0; y < 16; ++y) {
            // A blinking cell in its hidden phase keeps its background; only the glyph's dots go,
            // the joined 9th column included.
            const std::uint8_t bits = shown ? glyph[y] : 0;
            std::uint32_t* px = &out.rgb[static_cast<std::size_t>(row * 16 + y) * text_width +
                                         static_cast<std::size_t>(col) * 9];
            for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
            px[8] = wide && (bits & 1) ? fg : bg;
            // The cursor is drawn last, across all 9 dots in the cell's foreground, so it stays
            // visible over a glyph hidden by blinking.
            if (cursor_here && (y == 13 || y == 14))
                for (int x = 0; x < 9; ++x) px[x] = fg;
        }
    }
}

// Repaints part of a graphics picture. The rectangle's edges are inclusive and clipped to the
// screen, and one with left beyond right or top beyond bottom paints nothing. The image must
// already hold the whole screen, as frame makes it.
void graphics_rect(const vga::Adapter& a, const vga::Rect& r, Image& out) {
    const int left = std::max(r.left, 0), right = std::min(r.right, vga::width - 1);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, vga::height - 1);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* in = a.pixel_row(y);
        std::uint32_t* px = &out.rgb[vga::Adapter::pixel_at(0, y)];
        for (int x = left; x <= right; ++x) px[x] = a.palette[in[x] & 15];
    }
}

// A whole new picture in the size of the current mode. The two phases matter in text mode only.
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
    for (int row = 0; row < vga::rows; ++row) text_row(a, row, blink_visible, cursor_visible, img);
    return img;
}

namespace {

// libpng reports through these, never on standard error itself: an error's text is kept for
// the message of whoever asked for the file.
void png_failed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // An error handler of libpng must not return; this jumps back to the setjmp in encode_png.
    png_longjmp(png, 1);
}

void png_warned(png_structp /*png*/, png_const_charp /*message*/) {}

// No C++ exception may pass through libpng's C code, so running out of memory is turned into a
// libpng error.
void png_append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void png_flush(png_structp /*png*/) {}

} // namespace

// On success png_bytes holds the complete file and error is left as it was; on failure png_bytes
// is empty and error has the reason.
bool encode_png(const Image& image, std::string& png_bytes, std::string& error) {
    std::string png_error_text;
    png_bytes.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error_text, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before the setjmp, so that a jump out of libpng skips no destructor and the buffer
    // is still freed on return.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    bool ok = png && info;
    // setjmp gives 0 when first called; a later libpng error comes back here with another value
    // and takes the else branch.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &png_bytes, png_append, png_flush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t c = image.rgb[static_cast<std::size_t>(y) * image.width +
                                                  static_cast<std::size_t>(x)];
                // 0xRRGGBB is split by shifts into the byte order PNG wants, whatever the
                // machine's own: 0x12AB34 becomes 12, AB, 34.
                row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(c >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    // Reached on success and failure alike, even when only one or neither structure was made.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        error = "cannot encode the PNG" + (png_error_text.empty() ? "" : ": " + png_error_text);
        png_bytes.clear();
    }
    return ok;
}

// Graphics mode gives one hex digit per pixel, the palette index and not the colour, so a palette
// change does not show.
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
    // The attributes follow as a second block, two hex digits a cell, background and blink first:
    // 1F is colour 15 on colour 1.
    for (int r = 0; r < vga::rows; ++r) {
        for (int c = 0; c < vga::columns; ++c) {
            const std::uint8_t attr = a.cell(r, c).attr;
            out += hex[attr >> 4];
            out += hex[attr & 15];
        }
        out += '\n';
    }
    // The adapter counts from 0, the dump from 1.
    out += "cursor " + std::to_string(a.row + 1) + " " + std::to_string(a.col + 1) + "\n";
    return out;
}

} // namespace render
