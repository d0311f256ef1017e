// The display in a web page. The emulated screen is drawn at its own size (640 x 480, or
// 720 x 400 in text mode), only what changed and at most once a frame's time; the page's side
// (web_display.js) shows it in the page's canvas at the scale of the page's layout. The one wait
// gives the browser its turn until a key, the deadline or a present due: while the program
// waits for a key nothing runs but the cursor's and blink's turns.
//
// When the canvas changes, the page is told which of the program's screens it shows (the
// title page, the menu and its chosen item, the diagram, the legend, the end: shown_screen.h)
// when that has changed since it was last told, with the words it shows (shown_screen::words)
// and the stretch of the flows under way on the diagram (flow_stretch.h); a click on the
// picture types what a click on that screen types. Once a key has waited a second to be read,
// as the animation reads keys only between its passes, the page is told so, and again when it
// has been read. A key that pauses the machine or ends its pause is told at once.
//
// For the tests the page can start the program on a clock of its own, which moves only in the
// program's delays, as the headless display's does: the program then halts where the page's
// clock stops, with the screen shown, until the page moves the stop on or types a key.
#include "page/web_display.h"

#include "live/key_wait.h"
#include "live/live_wait.h"
#include "page/web_keys.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/timer.h"
#include "process/last_read.h"
#include "video/flow_stretch.h"
#include "video/presenter.h"
#include "video/render.h"
#include "video/shown_screen.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

// The least time from one present to the next: the browser shows no more than its frames.
constexpr std::int64_t frame_gap_us = 1'000'000 / 60;

// clang-format off
EM_JS(void, js_open_canvas, (int width, int height, int text), {
    Module.nppDisplay.open(width, height, text !== 0);
});
EM_JS(void, js_put, (const void* rgba, int width, int height, int x, int y, int w, int h), {
    Module.nppDisplay.put(rgba, width, height, x, y, w, h);
});
// words: the screen's words, a line each; stretch: the flows' stretch under way, from 1, or 0.
EM_JS(void, js_screen, (const char* name, int chosen, const char* words, int stretch), {
    Module.nppDisplay.screen(UTF8ToString(name), chosen, UTF8ToString(words), stretch);
});
EM_JS(void, js_key_waits, (int waits), {
    Module.nppDisplay.keyWaits(waits !== 0);
});
EM_JS(void, js_paused, (int paused), {
    Module.nppDisplay.paused(paused !== 0);
});
EM_JS(int, js_own_clock, (), {
    return Module.nppDisplay.ownClock ? 1 : 0;
});
EM_JS(int, js_quick, (), {
    return Module.quick ? 1 : 0;
});
// Returns at deadline_ms or at present_ms, whichever comes first (none when negative), or at a
// key when for_key.
EM_ASYNC_JS(void, js_wait, (double deadline_ms, double present_ms, int for_key), {
    await Module.nppDisplay.wait(deadline_ms, present_ms, for_key);
});
// The page's own clock: the program halts at clock_ms until a key (when for_key) or a stop
// further on.
EM_ASYNC_JS(void, js_halt, (double clock_ms, int for_key), {
    await Module.nppDisplay.halt(clock_ms, for_key);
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

// The screen the page was last told of: what a click on the picture is read against.
shown_screen::Screen told;

// When the keys not yet read were typed.
key_wait::Watch key_watch;

// Into the keyboard buffer, noting when it went in.
void type(const keyboard::Key& key) {
    const std::size_t before = keyboard::queued();
    keyboard::press(key);
    if (keyboard::queued() > before) key_watch.typed(host::display().now());
}

// What the screen is read from before anything is shown.
const render::Image no_picture{};

// Whether the page was last told that the machine is paused.
bool told_paused = false;

// Tells the page when a key typed has paused the machine or ended its pause.
void tell_pause() {
    if (keyboard::paused() == told_paused) return;
    told_paused = keyboard::paused();
    js_paused(told_paused ? 1 : 0);
}

} // namespace

namespace host {
namespace {

class WebDisplay final : public Display, private live::LiveScreen {
  public:
    WebDisplay() : own_clock_(js_own_clock() != 0) { timer::keys_cut_delays(js_quick() != 0); }

    bool detect() override { return true; }

    void open() override {
        if (open_) return;
        open_ = true;
        emscripten_set_window_title(program_name);
        presenter_.redraw_all();
    }

    bool is_open() const override { return open_; }

    std::int64_t now() override {
        if (own_clock_) return clock_;
        return static_cast<std::int64_t>(std::floor((emscripten_get_now() - start_ms_) * 1000));
    }

    bool wait_for_key() override { return wait(INT64_MAX, true); }
    void wait_until(std::int64_t until_us) override { wait(until_us, false); }

    // The program has ended: its last screen stays on the page, which is told so even when
    // nothing is left to draw.
    void finish() override {
        ended_ = true;
        present(now());
        tell_screen();
    }

  private:
    bool wait(std::int64_t until_us, bool for_key) {
        if (own_clock_) return wait_on_own_clock(until_us, for_key);
        return live::wait_live(*this, presenter_, until_us, for_key);
    }

    // Keys come by npp_web_key while the browser has its turn.
    void take_events() override {}

    void sleep(std::int64_t deadline, std::int64_t present_at) override {
        if (!open_) present_at = INT64_MAX;
        const bool for_key = deadline == INT64_MAX;
        // The wait also ends when the key waiting is to be told of.
        tell_key_wait(now());
        deadline = std::min(deadline, key_watch.changes_at());
        const auto ms = [this](std::int64_t t) {
            return t == INT64_MAX ? -1 : start_ms_ + static_cast<double>(t) / 1000;
        };
        js_wait(ms(deadline), ms(present_at), for_key ? 1 : 0);
    }

    // The clock moves only here, to the end of a delay or to the page's stop, whichever comes
    // first. At every wait that finds the clock at the stop the screen is shown and the program
    // halts, as the headless display's typist looks at the screen at every wait; a read that
    // finds a key already typed is no wait.
    bool wait_on_own_clock(std::int64_t until_us, bool for_key) {
        for (;;) {
            if (for_key && keyboard::wait_over()) return true;
            const auto stop = static_cast<std::int64_t>(std::llround(js_stop_ms() * 1000));
            if (clock_ >= stop) {
                present(clock_);
                tell_key_wait(clock_);
                js_halt(static_cast<double>(clock_) / 1000, for_key ? 1 : 0);
                continue;
            }
            if (!for_key && (clock_ >= until_us || keyboard::paused())) return true;
            if (!for_key && until_us <= stop) {
                clock_ = until_us;
                return true;
            }
            clock_ = stop;
        }
    }

    void present(std::int64_t t) override {
        if (!open_) return;
        const video::Presenter::Update& update = presenter_.present(t);
        const render::Image& picture = *update.picture;
        if (picture.width != canvas_width_ || picture.height != canvas_height_) {
            js_open_canvas(picture.width, picture.height, picture.width == render::text_width);
            canvas_width_ = picture.width;
            canvas_height_ = picture.height;
            rgba_.assign(static_cast<std::size_t>(picture.width * picture.height), canvas_pixel(0));
        }
        // Of a rectangle drawn anew only what changed is put: a turn of the cursor redraws its
        // text row, and changes two lines of one cell.
        for (const vga::Rect& put : update.changed) {
            copy(picture, put);
            js_put(rgba_.data(), canvas_width_, canvas_height_, put.left, put.top,
                   put.right - put.left + 1, put.bottom - put.top + 1);
        }
        shown_ = update.picture;
        if (!update.drawn.empty()) tell_screen();
    }

    // Tells the page which screen it shows, its words and the stretch under way, when that has
    // changed since it was last told.
    void tell_screen() {
        const shown_screen::Screen screen = shown_screen::of(
            presenter_.shown_mode(), shown_ ? *shown_ : no_picture, last_read::name(), ended_);
        std::string words;
        for (const std::string& line : shown_screen::words(screen, pc::machine))
            words += line + '\n';
        const flow_stretch::Stretch* s = flow_stretch::under_way();
        const int stretch =
            screen.kind == shown_screen::Kind::diagram && s ? flow_stretch::number(*s) : 0;
        if (told_once_ && screen == told && words == told_words_ && stretch == told_stretch_)
            return;
        told_once_ = true;
        told = screen;
        told_words_ = words;
        told_stretch_ = stretch;
        js_screen(shown_screen::name(screen.kind), screen.chosen, words.c_str(), stretch);
    }

    // Tells the page whether a key has waited long to be read, when that has changed.
    void tell_key_wait(std::int64_t t) {
        const bool waits = key_watch.long_wait(t, keyboard::queued());
        if (waits == told_key_waits_) return;
        told_key_waits_ = waits;
        js_key_waits(waits ? 1 : 0);
    }

    // A rectangle of the screen's picture into the canvas's pixels.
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
    bool ended_ = false; // the program has returned from main
    video::Presenter presenter_{frame_gap_us};
    std::vector<std::uint32_t> rgba_; // the screen's picture in RGBA, whence the page is put
    int canvas_width_ = 0, canvas_height_ = 0;
    const render::Image* shown_ = nullptr; // the picture last presented
    bool told_once_ = false;               // the page has been told of a screen (tell_screen)
    std::string told_words_;               // and of these words on it
    int told_stretch_ = 0;                 // and of this stretch under way
    bool told_key_waits_ = false;          // and that a key has waited long (tell_key_wait)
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

// The page's Quick box, ticked or cleared during the run: a key typed during the animation
// ends its pass at once, or when the pass is over.
extern "C" EMSCRIPTEN_KEEPALIVE void npp_web_quick(int on) {
    timer::keys_cut_delays(on != 0);
}

// A click (a tap) at x, y of the screen's own pixels: the keys it types, into the keyboard
// buffer. Gives 1 when it typed any. While paused, a click that types keys ends the pause, as
// its first key does, and the rest are not typed: they were meant for the screen as it is.
extern "C" EMSCRIPTEN_KEEPALIVE int npp_web_click(int x, int y) {
    const std::vector<keyboard::Key> keys = shown_screen::click(told, x, y);
    if (keys.empty()) return 0;
    const std::size_t typed = keyboard::paused() ? 1 : keys.size();
    for (const keyboard::Key& key : std::span(keys).first(typed)) type(key);
    tell_pause();
    return 1;
}

// The key event just written down: into the keyboard buffer when it is one of the program's
// keys, or the end of a pause. Gives 1 when it was either, so that the page keeps it from the
// browser.
extern "C" EMSCRIPTEN_KEEPALIVE int npp_web_key(int ctrl, int alt, int shift, int meta) {
    key_text.key.back() = key_text.code.back() = '\0';
    const web_keys::Event e{
        key_text.key.data(), key_text.code.data(), ctrl != 0, alt != 0, shift != 0, meta != 0};
    if (const auto key = web_keys::from_key_down(e)) {
        type(*key);
    } else if (keyboard::paused() && web_keys::ends_pause(e)) {
        keyboard::go_on();
    } else {
        return 0;
    }
    tell_pause();
    return 1;
}
