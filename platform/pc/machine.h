// The emulated PC, all of its state in one place: the VGA's memory, mode, cursor, fonts and
// palette; the graphics library's settings; the text console's attribute and column count; the
// keyboard buffer. Every part of the platform works on this one object, and nothing else holds
// state of the machine: reset() puts the PC back as it was switched on.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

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

// A rectangle of pixels (or of cells), edges included; empty when right < left. The one kind of
// rectangle of the platform: what changed, what was drawn, what a scaled picture covers.
struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1;
    constexpr bool empty() const { return right < left || bottom < top; }
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    void add(int x0, int y0, int x1, int y1);
    bool operator==(const Rect&) const = default;
};

// What changed on the screen since one of its consumers (the display, a recording) last drew
// it. Each consumer has a slot of its own, so that one's drawing clears nothing of another's.
struct Damage {
    Rect pixels;      // graphics memory written
    bool text = true; // text cells written, or the cursor moved
    bool all = true;  // a mode set, or a new palette or font: everything anew
};
// Nothing changed (a Damage{} is everything).
inline constexpr Damage no_damage{{}, false, false};
inline constexpr std::size_t damage_slots = 4;

struct Fonts {
    std::array<std::uint8_t, std::size_t{256} * 8> f8{};
    std::array<std::uint8_t, std::size_t{256} * 16> f16{};
    const std::uint8_t* glyph8(unsigned char c) const { return &f8[std::size_t{c} * 8]; }
    const std::uint8_t* glyph16(unsigned char c) const { return &f16[std::size_t{c} * 16]; }
};

// The adapter: video memory of both modes, the BIOS cursor, and the fonts and palette that the
// driver file brings.
struct Adapter {
    Mode mode = Mode::text;
    int text_mode = 3;   // BIOS mode number while in text; DOS starts in 80 x 25 colour (3)
    bool loaded = false; // the driver file has been read: fonts and palette are valid
    Fonts fonts;
    std::array<std::uint32_t, 16> palette{}; // 0xRRGGBB by colour number

    std::array<std::uint8_t, std::size_t{width} * height> pixels{}; // colour numbers, row by row
    std::array<Cell, std::size_t{columns} * rows> cells{};
    int row = 0, col = 0; // the BIOS cursor, from 0; shared by every kind of output

    // What changed, for each consumer of the screen (see claim_damage_slot), and what changed
    // since the consumers last looked, not yet handed to them: the drawing widens one
    // rectangle, so that a pixel costs one comparison however many consumers there are.
    std::array<Damage, damage_slots> damage{};
    Damage fresh = no_damage;

    // Where a cell or a pixel lies in its memory; the position must be on the screen.
    static constexpr std::size_t cell_at(int r, int c) {
        return static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c);
    }
    static constexpr std::size_t pixel_at(int x, int y) {
        return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
    }

    Cell& cell(int r, int c) { return cells[cell_at(r, c)]; }
    const Cell& cell(int r, int c) const { return cells[cell_at(r, c)]; }
    std::uint8_t& pixel(int x, int y) { return pixels[pixel_at(x, y)]; }
    std::uint8_t pixel(int x, int y) const { return pixels[pixel_at(x, y)]; }
    // The colour numbers of one row of the graphics screen.
    const std::uint8_t* pixel_row(int y) const { return &pixels[pixel_at(0, y)]; }

    // Changes noted, for every consumer.
    void touch_pixels(int x0, int y0, int x1, int y1) { fresh.pixels.add(x0, y0, x1, y1); }
    void touch_pixel(int x, int y) {
        // Mostly the pixel is within what is marked already: pictures are drawn pixel by pixel.
        const Rect& d = fresh.pixels;
        if (x < d.left || x > d.right || y < d.top || y > d.bottom) fresh.pixels.add(x, y, x, y);
    }
    void touch_text() { fresh.text = true; }
    void touch_all() { fresh.all = true; }
    // The changes noted since the last call, added to every consumer's own; a consumer calls it
    // before it looks at its damage.
    void hand_out_damage();

    // A mode set as the BIOS does it: memory of the new mode cleared, cursor at the top left.
    void set_text_mode(int mode);
    void set_graphics_mode();
};

// A slot of damage of its own for a consumer of the screen, everything marked changed; nullopt
// when all are taken. The claims outlive a reset of the machine, which marks everything again.
std::optional<std::size_t> claim_damage_slot();
void release_damage_slot(std::size_t slot);

} // namespace vga

namespace pc {

// A text that outtextxy wrote on the graphics screen: its place, its colour and its code page
// 866 characters (ended by 0, a longer text cut). The pixels alone do not say which words they
// are, and a display that tells the screen in words reads them here.
struct Words {
    int x = 0, y = 0;
    int color = 0;
    std::array<char, 81> text{};
};

// The graphics library's own settings, beside the adapter it drives.
struct GraphicsLibrary {
    bool installed = false;  // initgraph succeeded and closegraph has not run
    int result = 0;          // what graphresult reports next
    int saved_text_mode = 3; // the text mode in force when graphics mode was last entered
    int color = 15;
    int fill_pattern = 1;
    int fill_color = 15;
    // The texts written since graphics mode was entered, the latest kept; a text written again
    // at the same place takes the place of the one before.
    static constexpr std::size_t words_kept = 8;
    std::array<Words, words_kept> words{};
    std::size_t word_count = 0;
};

// The runtime library's text console.
struct Console {
    std::uint8_t startup_attribute = 7; // what was under the cursor at program start
    std::uint8_t attribute = 7;         // what console output writes with
    int stdout_column = 0;              // DOS's count of standard-output characters since CR
};

// A key as getch gives it: an ordinary code, or an extended key (0, then its code).
struct Key {
    int code = 0;
    bool extended = false;
};

// The keyboard buffer: keys in the order typed, and the second code of an extended key whose 0
// getch has already given.
// A count that another thread may take while this one counts (a signal ends the run on a thread
// of its own), set back to 0 with the rest of the machine.
struct SharedCount {
    std::atomic<std::size_t> value{0};
    SharedCount() = default;
    SharedCount(const SharedCount&) = delete;
    SharedCount& operator=(const SharedCount& other) {
        value.store(other.value.load());
        return *this;
    }
    ~SharedCount() = default;
};

struct KeyBuffer {
    static constexpr std::size_t capacity = 256; // keys, an extended key counting as one
    std::array<Key, capacity> keys{};
    std::size_t first = 0, count = 0;
    int second_code = -1;
    // Keys dropped on a full buffer since the program last read, told once (keyboard.cpp).
    SharedCount dropped;
    // The Pause key, as the BIOS keyboard handler keeps it: paused from the Pause key to the
    // next key, which is not queued. The program's clock does not run meanwhile: paused_us is
    // the display's time spent paused before, paused_at the display's moment this pause began,
    // and resumed says a pause has ended since the program's clock last held for one.
    bool paused = false;
    bool resumed = false;
    std::int64_t paused_at = 0;
    std::int64_t paused_us = 0;
};

struct Machine {
    vga::Adapter video;
    GraphicsLibrary graphics;
    Console console;
    KeyBuffer keyboard;
};

// The one machine. Never destroyed before the process ends: output flushed at exit may still
// reach its screen.
extern constinit Machine machine;

// A display that tells what the screen shows watches the lines the program draws: the flows'
// stretches are told apart by the first line each one lights (video/flow_stretch). The watch
// is the display's, not the machine's: a reset leaves it in place.
using LineWatch = void (*)(int color, int x1, int y1, int x2, int y2);
void watch_lines(LineWatch watch);

// Back to the state the machine is switched on in: text mode 3, a blank screen, no driver
// loaded, no graphics, nothing typed.
void reset();

} // namespace pc
