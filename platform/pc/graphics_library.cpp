// The graphics library: start-up and mode switching, lines, bars, text, pixels and stored
// images on the 640 x 480, 16-colour screen.
#include "pc/bresenham.h"
#include "pc/display.h"
#include "pc/driver_file.h"
#include "pc/machine.h"
#include "platform.h"
#include "process/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int vga_driver = 9;
constexpr int vga_hi = 2; // 640 x 480 x 16, the mode that detection picks on a VGA

// Names for the parts of the machine that the library works on.
constexpr pc::GraphicsLibrary& lib = pc::machine.graphics;
constexpr vga::Adapter& screen = pc::machine.video;

pc::LineWatch line_watch = nullptr;

[[gnu::always_inline]] inline bool drawing() {
    return screen.mode == vga::Mode::graphics;
}

// Graphics mode entered: screen cleared, drawing state at its defaults.
void enter_graphics() {
    if (screen.mode == vga::Mode::text) lib.saved_text_mode = screen.text_mode;
    screen.set_graphics_mode();
    lib.color = 15;
    lib.fill_pattern = 1;
    lib.fill_color = 15;
    lib.word_count = 0;
}

// The text noted among the words written.
void note_words(int x, int y, const char* text) {
    auto kept = lib.words.begin(), end = kept + static_cast<std::ptrdiff_t>(lib.word_count);
    kept = std::find_if(kept, end, [&](const pc::Words& w) { return w.x == x && w.y == y; });
    if (kept == end) {
        if (lib.word_count == lib.words.size()) {
            std::rotate(lib.words.begin(), lib.words.begin() + 1, lib.words.end());
            --lib.word_count;
        }
        kept = lib.words.begin() + static_cast<std::ptrdiff_t>(lib.word_count++);
    }
    *kept = pc::Words{x, y, lib.color, {}};
    std::strncpy(kept->text.data(), text, kept->text.size() - 1);
}

// One pixel, while drawing() holds.
// Inlined everywhere: it runs once for every pixel of a picture.
[[gnu::always_inline]] inline void plot(int x, int y, int color) {
    if (x < 0 || y < 0 || x >= vga::width || y >= vga::height) return;
    screen.pixel(x, y) = static_cast<std::uint8_t>(color & 15);
    screen.touch_pixel(x, y);
}

// Fills a rectangle, clipped to the screen, edges included.
void fill(int left, int top, int right, int bottom, int color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, vga::width - 1);
    bottom = std::min(bottom, vga::height - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        std::memset(&screen.pixel(left, y), color & 15, static_cast<std::size_t>(right) - left + 1);
    screen.touch_pixels(left, top, right, bottom);
}

// A stored image: width - 1 and height - 1 as 16-bit words, then each row as four bit planes
// (blue, green, red, intensity) of one bit a pixel, leftmost pixel in the high bit.
int plane_bytes(int w) {
    return (w + 7) / 8;
}

} // namespace

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
    if (!host::display().detect()) {
        lib.result = -2;
        *graphdriver = -2;
        return;
    }
    std::string path = pathtodriver ? pathtodriver : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    const std::string file = path + "vga.drv";
    const driver_file::Result loaded = driver_file::load(file);
    if (loaded.error != 0) {
        // The program shows the error's number and text; why, the person reads here.
        if (!loaded.reason.empty()) report::warn("%s: %s", file.c_str(), loaded.reason.c_str());
        lib.result = loaded.error;
        *graphdriver = loaded.error;
        return;
    }
    *graphdriver = vga_driver;
    *graphmode = vga_hi;
    enter_graphics();
    lib.installed = true;
    lib.result = 0;
    host::display().open();
}

int graphresult() {
    const int r = lib.result;
    lib.result = 0;
    return r;
}

char* grapherrormsg(int errorcode) {
    static char text[64];
    const char* t = nullptr;
    switch (errorcode) {
    case 0:
        t = "No error";
        break;
    case -1:
        t = "(BGI) graphics not installed";
        break;
    case -2:
        t = "Graphics hardware not detected";
        break;
    case -3:
        t = "Device driver file not found (vga.drv)";
        break;
    case -4:
        t = "Invalid device driver file (vga.drv)";
        break;
    case -5:
        t = "Not enough memory to load driver";
        break;
    case -10:
        t = "Invalid graphics mode for selected driver";
        break;
    case -18:
        t = "Invalid File Version Number";
        break;
    }
    if (t)
        std::snprintf(text, sizeof text, "%s", t);
    else
        std::snprintf(text, sizeof text, "Graphics error (%d)", errorcode);
    return text;
}

void restorecrtmode() {
    if (!lib.installed) return;
    screen.set_text_mode(lib.saved_text_mode);
}

int getgraphmode() {
    return vga_hi;
}

void setgraphmode(int mode) {
    if (!lib.installed) {
        lib.result = -1;
        return;
    }
    if (mode != vga_hi) { // the emulated adapter has its 640 x 480 mode only
        lib.result = -10;
        return;
    }
    enter_graphics();
}

void closegraph() {
    restorecrtmode();
    lib.installed = false;
}

void setcolor(int color) {
    lib.color = color & 15;
}

void setfillstyle(int pattern, int color) {
    lib.fill_pattern = pattern;
    lib.fill_color = color & 15;
}

void putpixel(int x, int y, int color) {
    if (drawing()) plot(x, y, color);
}

// Bresenham's line from the first point to the second, both included; points off the screen
// are left out one by one, so a clipped line keeps the pixels of the whole one.
void pc::watch_lines(LineWatch watch) {
    line_watch = watch;
}

void line(int x1, int y1, int x2, int y2) {
    if (!drawing()) return;
    if (line_watch) line_watch(lib.color, x1, y1, x2, y2);
    if (y1 == y2 && y1 >= 0 && y1 < vga::height) { // the diagram's lines are level or upright
        fill(std::min(x1, x2), y1, std::max(x1, x2), y1, lib.color);
        return;
    }
    // Read once: a pixel store may alias anything, which would make the loop read it again.
    const int color = lib.color;
    bresenham(x1, y1, x2, y2, [color](int x, int y) { plot(x, y, color); });
}

// Only a bar without depth is drawn: its face, filled, edges included, and outlined.
void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    (void)depth;
    (void)topflag;
    if (!drawing()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    fill(left, top, right, bottom, lib.fill_pattern == 0 ? 0 : lib.fill_color);
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void outtextxy(int x, int y, const char* textstring) {
    if (!drawing() || !textstring) return;
    note_words(x, y, textstring);
    const vga::Fonts& fonts = screen.fonts;
    for (const char* p = textstring; *p; ++p, x += 8) {
        const std::uint8_t* glyph = fonts.glyph8(static_cast<unsigned char>(*p));
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyph[r] & (0x80 >> c)) plot(x + c, y + r, lib.color);
    }
}

unsigned imagesize(int left, int top, int right, int bottom) {
    const long w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
    const long bytes = 4 + 4L * plane_bytes(static_cast<int>(w)) * h;
    return bytes > 0xFFFF ? 0xFFFF : static_cast<unsigned>(bytes);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!bitmap) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int w = right - left + 1, h = bottom - top + 1;
    if (imagesize(left, top, right, bottom) == 0xFFFF) return;
    auto* out = static_cast<std::uint8_t*>(bitmap);
    out[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<std::uint8_t>((w - 1) >> 8);
    out[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<std::uint8_t>((h - 1) >> 8);
    const int pb = plane_bytes(w);
    std::memset(out + 4, 0, static_cast<std::size_t>(pb) * 4 * static_cast<std::size_t>(h));
    vga::Adapter& a = screen;
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = out + 4 + static_cast<std::ptrdiff_t>(pb) * 4 * r;
        for (int c = 0; c < w; ++c) {
            const int x = left + c, y = top + r;
            const bool on = drawing() && x >= 0 && y >= 0 && x < vga::width && y < vga::height;
            const int v = on ? a.pixel(x, y) : 0;
            for (int plane = 0; plane < 4; ++plane)
                if (v & (1 << plane))
                    row[plane * pb + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
        }
    }
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!drawing() || !bitmap) return;
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    const int pb = plane_bytes(w);
    vga::Adapter& a = screen;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = in + 4 + static_cast<std::ptrdiff_t>(pb) * 4 * r;
        const int y = top + r;
        if (y < 0 || y >= vga::height) continue;
        for (int c = 0; c < w; ++c) {
            const int x = left + c;
            if (x < 0 || x >= vga::width) continue;
            int v = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (row[plane * pb + c / 8] & (0x80 >> (c % 8))) v |= 1 << plane;
            std::uint8_t& p = a.pixel(x, y);
            switch (op) {
            case XOR_PUT:
                p = static_cast<std::uint8_t>(p ^ v);
                break;
            case OR_PUT:
                p = static_cast<std::uint8_t>(p | v);
                break;
            case AND_PUT:
                p = static_cast<std::uint8_t>(p & v);
                break;
            case NOT_PUT:
                p = static_cast<std::uint8_t>(~v & 15);
                break;
            default:
                p = static_cast<std::uint8_t>(v);
                break;
            }
        }
    }
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + w - 1, vga::width - 1),
              y1 = std::min(top + h - 1, vga::height - 1);
    if (x0 <= x1 && y0 <= y1) a.touch_pixels(x0, y0, x1, y1);
}
