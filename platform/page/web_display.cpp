// The display in a web page. The emulated screen is drawn at its own size (640 x 480, or
// 720 x 400 in text mode) into the page's canvas, only what changed and at most once an
// animation frame; the page scales the canvas. The one wait gives the browser its turn until a
// key, the deadline or a frame (web_display.js): while the program waits for a key nothing
// runs but the cursor's and blink's turns.
//
// For the tests the page can start the program on a clock of its own, which moves only in the
// program's delays, as the headless display's does: the program then halts where the page's
// clock stops, with the screen shown, until the page moves the stop on or types a key.
#include "page/web_display.h"

#include "page/web_keys.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "video/render.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// What ended a wait in the browser.
enum Wake { wake_deadline = 1, wake_frame = 2, wake_key = 3, wake_stop = 4 };

// clang-format off
EM_JS(void, js_open_canvas, (int width, int height), {
    Module.nppDisplay.open(width, height);
});
EM_JS(void, js_put, (const void* rgba, int width, int height, int x, int y, int w, int h), {
    Module.nppDisplay.put(rgba, width, height, x, y, w, h);
});
EM_JS(int, js_own_clock, (), {
    return Module.nppDisplay.ownClock ? 1 : 0;
});
// Resolves with a Wake: at deadline_ms (none when negative), at the first animation frame from
// frame_ms on (none when negative), or at a key when for_key.
EM_ASYNC_JS(int, js_wait, (double deadline_ms, double frame_ms, int for_key), {
    return await Module.nppDisplay.wait(deadline_ms, frame_ms, for_key);
});
// The page's own clock: the program halts at clock_ms until a key (when for_key) or a stop
// further on.
EM_ASYNC_JS(int, js_halt, (double clock_ms, int for_key), {
    return await Module.nppDisplay.halt(clock_ms, for_key);
});
EM_JS(double, js_stop_ms, (), {
    return Module.nppDisplay.stopMs;
});
// clang-format on

// The canvas takes RGBA bytes; the renderer gives 0xRRGGBB words.
std::uint32_t canvas_pixel(std::uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The key event the page has just written down, for npp_web_key.
struct KeyText {
    std::array<char, 40> key{};
    std::array<char, 40> code{};
} key_text;

} // namespace

namespace host {
namespace {

class WebDisplay final : public Display {
  public:
    WebDisplay() : own_clock_(js_own_clock() != 0) {}

    bool detect() override { return true; }

    void open() override {
        if (open_) return;
        open_ = true;
        emscripten_set_window_title(program_name);
        graphics_.width = vga::width;
        graphics_.height = vga::height;
        graphics_.rgb.assign(static_cast<std::size_t>(vga::width * vga::height), 0);
        text_.width = render::text_width;
        text_.height = render::text_height;
        text_.rgb.assign(static_cast<std::size_t>(render::text_width * render::text_height), 0);
        full_ = true;
    }

    bool is_open() const override { return open_; }

    std::int64_t now() override {
        if (own_clock_) return clock_;
        return static_cast<std::int64_t>(std::floor((emscripten_get_now() - start_ms_) * 1000));
    }

    bool wait(std::int64_t until_us, bool for_key) override {
        return own_clock_ ? wait_on_own_clock(until_us, for_key) : wait_in_time(until_us, for_key);
    }

    // The program has ended: its last screen stays on the page.
    void finish() override { present(now()); }

  private:
    bool wait_in_time(std::int64_t until_us, bool for_key) {
        // A key already typed is read without waiting: the screen is still on its way to the
        // next frame, which the program's next real wait shows.
        if (for_key && keyboard::waiting()) return true;
        for (;;) {
            const std::int64_t t = now();
            if (for_key ? keyboard::waiting() : t >= until_us) return true;
            const std::int64_t frame_at = next_present(t);
            const double deadline = for_key ? -1 : start_ms_ + static_cast<double>(until_us) / 1000;
            const double frame =
                frame_at == INT64_MAX ? -1 : start_ms_ + static_cast<double>(frame_at) / 1000;
            if (js_wait(deadline, frame, for_key ? 1 : 0) == wake_frame) present(now());
        }
    }

    // The clock moves only here, to the end of a delay or to the page's stop, whichever comes
    // first. At every wait that finds the clock at the stop the screen is shown and the program
    // halts, as the headless display's typist looks at the screen at every wait; a read that
    // finds a key already typed is no wait.
    bool wait_on_own_clock(std::int64_t until_us, bool for_key) {
        for (;;) {
            if (for_key && keyboard::waiting()) return true;
            const auto stop = static_cast<std::int64_t>(std::llround(js_stop_ms() * 1000));
            if (clock_ >= stop) {
                present(clock_);
                js_halt(static_cast<double>(clock_) / 1000, for_key ? 1 : 0);
                continue;
            }
            if (!for_key && clock_ >= until_us) return true;
            if (!for_key && until_us <= stop) {
                clock_ = until_us;
                return true;
            }
            clock_ = stop;
        }
    }

    // Is the canvas behind the emulated screen at time t?
    bool behind(std::int64_t t) const {
        if (!open_) return false;
        const vga::Adapter& a = pc::machine.video;
        if (full_ || a.dirty_mode || a.mode != shown_mode_) return true;
        if (a.mode == vga::Mode::graphics) return !a.dirty_pixels.empty();
        const render::Phases phases = render::phases_at(t);
        return a.dirty_text || a.row != shown_row_ || a.col != shown_col_ ||
               phases.cursor_on != cursor_on_ || (has_blink_ && phases.blink_on != blink_on_);
    }

    // From when a frame should show the screen: at once when it has changed; in text mode at
    // the next turn of the cursor in any case; else never.
    std::int64_t next_present(std::int64_t t) const {
        if (behind(t)) return t;
        if (open_ && pc::machine.video.mode == vga::Mode::text) return render::next_turn(t);
        return INT64_MAX;
    }

    void present(std::int64_t t) {
        if (!open_) return;
        vga::Adapter& a = pc::machine.video;
        const bool graphics = a.mode == vga::Mode::graphics;
        const int width = graphics ? vga::width : render::text_width;
        const int height = graphics ? vga::height : render::text_height;
        bool full = full_ || a.dirty_mode || a.mode != shown_mode_;
        if (width != canvas_width_ || height != canvas_height_) {
            js_open_canvas(width, height);
            canvas_width_ = width;
            canvas_height_ = height;
            rgba_.assign(static_cast<std::size_t>(width * height), canvas_pixel(0));
            full = true;
        }
        const render::Phases phases = render::phases_at(t);
        if (graphics) {
            vga::Rect r = full ? vga::Rect{0, 0, vga::width - 1, vga::height - 1} : a.dirty_pixels;
            r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, vga::width - 1),
                 std::min(r.bottom, vga::height - 1)};
            if (!r.empty()) {
                render::graphics_rect(a, r, graphics_);
                copy(graphics_, r);
                put(r);
            }
        } else {
            draw_text_rows(full, phases);
        }

        a.dirty_mode = a.dirty_text = false;
        a.dirty_pixels = {};
        shown_mode_ = a.mode;
        shown_row_ = a.row;
        shown_col_ = a.col;
        cursor_on_ = phases.cursor_on;
        blink_on_ = phases.blink_on;
        full_ = false;
    }

    // Text rows are compared with what the canvas shows and drawn again where they differ,
    // where the cursor was or is, and where characters blink and the blink has turned; each run
    // of rows drawn is put into the canvas.
    void draw_text_rows(bool full, render::Phases phases) {
        const vga::Adapter& a = pc::machine.video;
        const bool cursor_turned =
            phases.cursor_on != cursor_on_ || a.row != shown_row_ || a.col != shown_col_;
        has_blink_ = false;
        int run_start = -1;
        for (int row = 0; row <= vga::rows; ++row) {
            bool redraw = false;
            if (row < vga::rows) {
                const auto begin = a.cells.begin() + row * vga::columns;
                const auto shown = shown_cells_.begin() + row * vga::columns;
                const bool blinks = std::any_of(begin, begin + vga::columns,
                                                [](const vga::Cell& c) { return c.attr & 0x80; });
                has_blink_ = has_blink_ || blinks;
                redraw = full || !std::equal(begin, begin + vga::columns, shown) ||
                         (blinks && phases.blink_on != blink_on_) ||
                         (cursor_turned && (row == a.row || row == shown_row_));
                if (redraw) {
                    std::copy(begin, begin + vga::columns, shown);
                    render::text_row(a, row, phases.blink_on, phases.cursor_on, text_);
                }
            }
            if (redraw && run_start < 0) run_start = row;
            if (!redraw && run_start >= 0) {
                const vga::Rect r{0, run_start * 16, render::text_width - 1, row * 16 - 1};
                copy(text_, r);
                put(r);
                run_start = -1;
            }
        }
    }

    void put(const vga::Rect& r) {
        js_put(rgba_.data(), canvas_width_, canvas_height_, r.left, r.top, r.right - r.left + 1,
               r.bottom - r.top + 1);
    }

    // A rectangle of the rendered screen into the canvas's pixels.
    void copy(const render::Image& image, const vga::Rect& r) {
        for (int y = r.top; y <= r.bottom; ++y) {
            const auto row = static_cast<std::size_t>(y * image.width);
            for (int x = r.left; x <= r.right; ++x)
                rgba_[row + static_cast<std::size_t>(x)] =
                    canvas_pixel(image.rgb[row + static_cast<std::size_t>(x)]);
        }
    }

    const bool own_clock_;
    const double start_ms_ = emscripten_get_now();
    std::int64_t clock_ = 0; // the page's own clock, in microseconds
    bool open_ = false;
    render::Image graphics_, text_;   // the screen in RGB, as the canvas was last drawn from
    std::vector<std::uint32_t> rgba_; // the canvas's pixels, laid under its ImageData
    int canvas_width_ = 0, canvas_height_ = 0;

    // What the canvas shows.
    bool full_ = true;
    vga::Mode shown_mode_ = vga::Mode::text;
    std::array<vga::Cell, vga::columns * vga::rows> shown_cells_{};
    int shown_row_ = 0, shown_col_ = 0;
    bool cursor_on_ = true, blink_on_ = true, has_blink_ = false;
};

} // namespace

std::unique_ptr<Display> make_web_display() {
    return std::make_unique<WebDisplay>();
}

} // namespace host

// Where the page writes a key event's key and code (UTF-8, each at most 39 bytes).
extern "C" EMSCRIPTEN_KEEPALIVE void* npp_web_key_text() {
    return &key_text;
}

// The key event just written down: into the keyboard buffer when it is one of the program's
// keys. Gives 1 when it was, so that the page keeps it from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int npp_web_key(int ctrl, int alt, int shift, int meta) {
    key_text.key.back() = key_text.code.back() = '\0';
    const web_keys::Event e{
        key_text.key.data(), key_text.code.data(), ctrl != 0, alt != 0, shift != 0, meta != 0};
    const auto key = web_keys::from_key_down(e);
    if (!key) return 0;
    keyboard::press(*key);
    return 1;
}
