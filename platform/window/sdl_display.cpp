// The display in a desktop window, through SDL2: the emulated screen scaled into the window's
// own framebuffer at 4:3, the window's keys into the keyboard buffer, and the one wait.
#include "window/sdl_display.h"

#include "pc/keyboard.h"
#include "pc/machine.h"
#include "process/output_file.h"
#include "process/screenshot_dir.h"
#include "process/terminal.h"
#include "video/render.h"
#include "video/scaler.h"
#include "window/sdl_keys.h"
#include "window/x11_window.h"

#include <SDL.h>

#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace host {
namespace {

// Presents come no more often than the VGA showed frames.
constexpr std::int64_t frame_us = 1'000'000 / render::vga_hz;

// Room left for the window's title bar when choosing the scale that fits the desktop.
constexpr int title_bar_allowance = 40;

// A key typed during an animation pass is read only when the pass ends, up to 35 s later: once
// a key has waited this long, the title says so, lest the run seem to hang.
constexpr std::int64_t key_waits_us = 1'000'000;
constexpr const char* key_waiting_title =
    "npp-mnemo \u2014 a key is waiting: the menu returns when this pass ends";

std::int64_t monotonic_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

// Sleeps to the microsecond, against the same clock as monotonic_us.
void sleep_until_monotonic(std::int64_t until_us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(until_us / 1'000'000);
    ts.tv_nsec = static_cast<long>(until_us % 1'000'000) * 1000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// The largest window drawn in, a side: SDL's framebuffer holds at most 2 GiB, reached at
// 23171 x 23171, and one of 16384 x 16384 is already 1 GiB. A window made larger (possible
// without a window manager) is brought back to it.
constexpr int largest_side = 16384;

// The connection to the display is gone: nothing more may be asked of it, nor of SDL.
bool connection_lost = false;

// Closing the window ends the run there and then, as switching the PC off would.
[[noreturn]] void end_run() {
    std::fflush(stdout);
    std::exit(0);
}

// Another program destroyed the window: as if it had been closed.
[[noreturn]] void window_gone() {
    std::fprintf(stderr, "%s: the window is gone: another program destroyed it\n", program_name);
    end_run();
}

[[noreturn]] void fail(const std::string& what) {
    // An SDL call that failed because the window was destroyed under it.
    if (x11_window::gone()) window_gone();
    std::fprintf(stderr, "%s: %s: %s\n", program_name, what.c_str(), SDL_GetError());
    std::exit(1); // the display's finish, run at exit, closes the window
}

class WindowDisplay final : public Display {
  public:
    explicit WindowDisplay(const WindowOptions& options) : options_(options) {
        terminal::restore_on_signals();
        // The kernel lets a sleep end up to 50 us late by default, to gather wake-ups; over
        // the 404 delays of an animation pass that alone would add 20 ms.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    }

    bool detect() override {
        if (detected_ < 0) detected_ = start_video() ? 1 : 0;
        return detected_ == 1;
    }

    void open() override {
        if (window_) return;
        const int fits = fitting_scale();
        int scale = options_.scale ? options_.scale : fits;
        // A window larger than the desktop would put its title bar, and its close button, out
        // of reach.
        if (SDL_Rect desk{}; scale > fits && SDL_GetDisplayUsableBounds(0, &desk) == 0) {
            std::fprintf(stderr,
                         "%s: --scale %d does not fit the desktop (%d x %d): scale %d used\n",
                         program_name, scale, desk.w, desk.h, fits);
            scale = fits;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(program_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   vga::width * scale, vga::height * scale, flags);
        if (!window_) fail("cannot open a window");
        SDL_SetWindowMinimumSize(window_, vga::width / 2, vga::height / 2);
        SDL_SetWindowMaximumSize(window_, largest_side_, largest_side_);
        x11_window::watch(window_, [] { connection_lost = true; });
        SDL_ShowCursor(SDL_DISABLE); // the program has no mouse: no pointer over its screen
        graphics_.width = vga::width;
        graphics_.height = vga::height;
        graphics_.rgb.assign(std::size_t{vga::width} * vga::height, 0);
        text_.width = render::text_width;
        text_.height = render::text_height;
        text_.rgb.assign(std::size_t{render::text_width} * render::text_height, 0);
        full_ = true;
    }

    bool is_open() const override { return window_ != nullptr; }

    std::int64_t now() override { return monotonic_us() - start_us_; }

    bool wait(std::int64_t until_us, bool for_key) override {
        if (!window_) return wait_on_terminal(until_us, for_key);
        for (;;) {
            take_events();
            if (x11_window::gone()) window_gone();
            // A key already typed is read without waiting: the screen is still on its way to
            // the next frame, which the program's next real wait shows.
            if (for_key && keyboard::waiting()) return true;
            const std::int64_t t = now();
            const std::int64_t title_at = update_title(t);
            std::int64_t show_at = next_present(t);
            if (show_at <= t) {
                present(t);
                show_at = next_present(t);
            }
            if (for_key ? keyboard::waiting() : t >= until_us) return true;
            sleep_for_events(std::min({for_key ? INT64_MAX : until_us, show_at, title_at}));
        }
    }

    void finish() override {
        // Nothing more asked of a connection that is gone or a window destroyed by another
        // program: SDL's goodbye to them would only meet X errors, with Xlib's own handler back
        // in place by then to end the process on them.
        if (connection_lost || x11_window::gone()) return;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }

  private:
    bool start_video() {
        // An X or Wayland display, or a video driver asked for by name: else there is no
        // screen to show on, and the program takes its failure path on the terminal.
        const auto named = [](const char* var) -> const char* {
            const char* v = std::getenv(var);
            return v && *v ? v : nullptr;
        };
        const char* x_display = named("DISPLAY");
        const char* wayland_display = named("WAYLAND_DISPLAY");
        const bool driver_named = named("SDL_VIDEODRIVER") != nullptr;
        if (!x_display && !wayland_display && !driver_named) {
            std::fprintf(stderr, "%s: no display to open a window on (DISPLAY is not set)\n",
                         program_name);
            return false;
        }
        // Only the drivers of the displays named, and so only drivers that show a window to a
        // person: X11 first, whose framebuffer is the faster. Wayland with no display named
        // would only add its own complaints when X11 fails. SDL_VIDEODRIVER still overrides.
        std::string drivers = x_display ? "x11" : "";
        if (wayland_display) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        // Ctrl+C and SIGTERM are not a window close: they end the run with their own status.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // SDL names the drivers it tried; the person wants the display that failed.
            std::string why;
            if (driver_named) {
                why = SDL_GetError();
            } else {
                if (x_display) why = std::string("cannot open display ") + x_display;
                if (wayland_display)
                    why += std::string(why.empty() ? "cannot" : ", nor") +
                           " connect to Wayland display " + wayland_display;
            }
            std::fprintf(stderr, "%s: no window: %s\n", program_name, why.c_str());
            return false;
        }
        // On X11, the window's own framebuffer (a shared-memory image): else SDL goes through
        // OpenGL, whose every present costs more than a hundred animation steps done this way.
        // Wayland has no such framebuffer and keeps SDL's choice.
        if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return true;
    }

    // The largest whole scale of 640 x 480 that fits the desktop, title bar included.
    static int fitting_scale() {
        SDL_Rect desk{};
        if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return 1;
        const int scale =
            std::min(desk.w / vga::width, (desk.h - title_bar_allowance) / vga::height);
        return std::max(scale, 1);
    }

    bool wait_on_terminal(std::int64_t until_us, bool for_key) {
        if (for_key) {
            const int key = terminal::read_key();
            if (key < 0) return false;
            keyboard::press({key, false});
        } else if (until_us > now()) {
            sleep_until_monotonic(start_us_ + until_us);
        }
        return true;
    }

    // Sleeps until an event comes or the deadline: waiting for events to the last
    // millisecond, whose timeouts count whole milliseconds, then to the microsecond.
    void sleep_for_events(std::int64_t deadline) {
        SDL_Event event;
        if (deadline == INT64_MAX) {
            if (!SDL_WaitEvent(&event)) fail("cannot wait for the window's events");
            handle(event);
            return;
        }
        const std::int64_t left = deadline - now();
        if (left <= 0) return;
        const std::int64_t ms = left / 1000 - 1;
        if (ms >= 1) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(ms, INT_MAX))))
                handle(event);
            return;
        }
        sleep_until_monotonic(start_us_ + deadline);
    }

    void take_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            end_run();
        case SDL_SYSWMEVENT:
            if (x11_window::destroyed(*event.syswm.msg)) window_gone();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) end_run();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                full_ = true;
                keep_within_largest();
            }
            break;
        case SDL_KEYDOWN:
            key_down(event.key.keysym, event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            for (const keyboard::Key& key : sdl_keys::from_text(event.text.text)) type(key);
            break;
        default:
            break;
        }
    }

    void key_down(const SDL_Keysym& key, bool repeat) {
        // Alt+Enter and F12 belong to the window; the program never sees them.
        if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) {
            if (!repeat) toggle_fullscreen();
            return;
        }
        if (key.sym == SDLK_F12) {
            if (!repeat) save_screen();
            return;
        }
        if (const auto code = sdl_keys::from_key_press(key)) type(*code);
    }

    // A key into the keyboard buffer, and when it went in.
    void type(const keyboard::Key& key) {
        const std::size_t before = keyboard::queued();
        keyboard::press(key);
        if (keyboard::queued() > before) typed_at_.push_back(now());
    }

    // The title at time t: whether the oldest key not yet read has waited long. Returns when
    // it next changes by itself.
    std::int64_t update_title(std::int64_t t) {
        // The program reads keys in the order typed: those gone from the buffer were read.
        while (typed_at_.size() > keyboard::queued()) typed_at_.pop_front();
        const bool long_wait = !typed_at_.empty() && t - typed_at_.front() >= key_waits_us;
        if (long_wait != waiting_title_) {
            const char* title = long_wait ? key_waiting_title : program_name;
            // SDL's would garble it on X11, and lose memory doing so.
            if (!x11_window::set_title(title)) SDL_SetWindowTitle(window_, title);
            waiting_title_ = long_wait;
        }
        return typed_at_.empty() || long_wait ? INT64_MAX : typed_at_.front() + key_waits_us;
    }

    void toggle_fullscreen() {
        const bool on = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            std::fprintf(stderr, "%s: cannot switch full screen: %s\n", program_name,
                         SDL_GetError());
        full_ = true;
    }

    // The emulated screen as shown, at its own size, into the first npp-mnemo-N.png that is
    // not there in any form, in the directory the run started in or the first fallback that
    // takes a file: a name already taken, even by a link, is never written through. A
    // screenshot that fails is told of, and the run goes on as it would have.
    void save_screen() const {
        const screenshot_dir::Choice place = screenshot_dir::choose_here();
        if (!place.dir) {
            std::fprintf(stderr, "%s\n", screenshot_dir::nowhere_message(place).c_str());
            return;
        }
        const auto name = [](int n) { return "npp-mnemo-" + std::to_string(n) + ".png"; };
        std::filesystem::path path = *place.dir / name(1);
        std::string png, error;
        if (render::encode_png(render::frame(pc::machine.video, blink_on_, cursor_on_), png,
                               error) &&
            output_file::create_new(*place.dir, name, png, path, error))
            std::fprintf(stderr, "%s: screen saved to %s\n", program_name, path.c_str());
        else
            std::fprintf(stderr, "%s: %s: %s\n", program_name, path.c_str(), error.c_str());
    }

    // Is the window behind the emulated screen at time t?
    bool behind(std::int64_t t) const {
        const vga::Adapter& a = pc::machine.video;
        if (full_ || exposed_ || a.dirty_mode || a.mode != shown_mode_) return true;
        if (a.mode == vga::Mode::graphics) return !a.dirty_pixels.empty();
        return a.dirty_text || a.row != shown_row_ || a.col != shown_col_ ||
               render::phases_at(t).cursor_on != cursor_on_ ||
               (has_blink_ && render::phases_at(t).blink_on != blink_on_);
    }

    // When the next present is due: as soon as a frame may follow the last one once the
    // screen has changed; in text mode, at the next turn of the cursor in any case.
    std::int64_t next_present(std::int64_t t) const {
        if (behind(t)) return std::max(t, last_present_ + frame_us);
        if (pc::machine.video.mode == vga::Mode::text) return render::next_turn(t);
        return INT64_MAX;
    }

    // A window beyond the largest drawn in is brought back within it, where it stays at its
    // largest with the picture centred.
    void keep_within_largest() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > largest_side_ || h > largest_side_)
            SDL_SetWindowSize(window_, std::min(w, largest_side_), std::min(h, largest_side_));
    }

    void present(std::int64_t t) {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // Too large for the memory there is: half the size, until a size works.
        while (!surface && !x11_window::gone() && largest_side_ > vga::width) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            largest_side_ = std::max(std::min(largest_side_, std::max(w, h)) / 2, vga::width);
            std::fprintf(stderr, "%s: cannot draw in a window of %d x %d (%s): made %d x %d\n",
                         program_name, w, h, SDL_GetError(), std::min(w, largest_side_),
                         std::min(h, largest_side_));
            SDL_SetWindowMaximumSize(window_, largest_side_, largest_side_);
            keep_within_largest();
            surface = SDL_GetWindowSurface(window_);
        }
        if (!surface) fail("cannot draw in the window");
        if (surface != surface_ || surface->w != window_w_ || surface->h != window_h_)
            lay_out(surface);
        vga::Adapter& a = pc::machine.video;
        const bool full = full_ || a.dirty_mode || a.mode != shown_mode_;
        const render::Phases phases = render::phases_at(t);
        const bool cursor_on = phases.cursor_on, blink_on = phases.blink_on;
        SDL_Surface* drawn = canvas_ ? canvas_ : surface_;
        if (SDL_MUSTLOCK(drawn)) SDL_LockSurface(drawn);
        const scaler::Target target{drawn->pixels, drawn->pitch, drawn->w, drawn->h,
                                    drawn->format->Amask};
        // Black around the view: a full present draws all of the view next.
        if (full) scaler::draw_bars(target, view_);
        changed_.clear();
        if (a.mode == vga::Mode::graphics) {
            const vga::Rect r =
                full ? vga::Rect{0, 0, vga::width - 1, vga::height - 1} : a.dirty_pixels;
            if (!r.empty()) {
                render::graphics_rect(a, r, graphics_);
                draw(graphics_, graphics_fit_, r, target);
            }
        } else {
            draw_text_rows(full, cursor_on, blink_on, target);
        }
        if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
        if (full || exposed_) changed_.assign(1, SDL_Rect{0, 0, window_w_, window_h_});
        if (canvas_)
            for (SDL_Rect r : changed_) SDL_BlitSurface(canvas_, &r, surface_, &r);
        if (!changed_.empty() &&
            SDL_UpdateWindowSurfaceRects(window_, changed_.data(),
                                         static_cast<int>(changed_.size())) != 0)
            fail("cannot show the window");

        a.dirty_mode = a.dirty_text = false;
        a.dirty_pixels = {};
        shown_mode_ = a.mode;
        shown_row_ = a.row;
        shown_col_ = a.col;
        cursor_on_ = cursor_on;
        blink_on_ = blink_on;
        full_ = exposed_ = false;
        last_present_ = t;
    }

    // Text rows are compared with what the window shows and drawn again where they differ,
    // where the cursor was or is, and where characters blink and the blink has turned.
    void draw_text_rows(bool full, bool cursor_on, bool blink_on, const scaler::Target& target) {
        const vga::Adapter& a = pc::machine.video;
        const bool cursor_turned =
            cursor_on != cursor_on_ || a.row != shown_row_ || a.col != shown_col_;
        has_blink_ = false;
        int run_start = -1;
        for (int row = 0; row <= vga::rows; ++row) {
            bool redraw = false;
            if (row < vga::rows) {
                const auto begin =
                    a.cells.begin() + static_cast<std::ptrdiff_t>(row) * vga::columns;
                const auto shown =
                    shown_cells_.begin() + static_cast<std::ptrdiff_t>(row) * vga::columns;
                const bool blinks = std::any_of(begin, begin + vga::columns,
                                                [](const vga::Cell& c) { return c.attr & 0x80; });
                has_blink_ = has_blink_ || blinks;
                redraw = full || !std::equal(begin, begin + vga::columns, shown) ||
                         (blinks && blink_on != blink_on_) ||
                         (cursor_turned && (row == a.row || row == shown_row_));
                if (redraw) {
                    std::copy(begin, begin + vga::columns, shown);
                    render::text_row(a, row, blink_on, cursor_on, text_);
                }
            }
            if (redraw && run_start < 0) run_start = row;
            if (!redraw && run_start >= 0) {
                const vga::Rect r{0, run_start * 16, render::text_width - 1, row * 16 - 1};
                draw(text_, text_fit_, r, target);
                run_start = -1;
            }
        }
    }

    // Scales a rectangle of the picture into the window and notes the window area it took.
    void draw(const render::Image& picture, const scaler::Fit& fit, const vga::Rect& r,
              const scaler::Target& target) {
        const scaler::Box b = scaler::draw({picture.rgb.data(), picture.width, picture.height}, fit,
                                           {r.left, r.top, r.right, r.bottom}, target);
        if (!b.empty()) changed_.push_back(SDL_Rect{b.x, b.y, b.w, b.h});
    }

    // A new window size: the largest 4:3 area centred in it, black bars around.
    void lay_out(SDL_Surface* surface) {
        surface_ = surface;
        window_w_ = surface->w;
        window_h_ = surface->h;
        view_ = scaler::letterbox(window_w_, window_h_);
        graphics_fit_ = scaler::fit(vga::width, vga::height, view_);
        text_fit_ = scaler::fit(render::text_width, render::text_height, view_);
        if (canvas_) SDL_FreeSurface(canvas_);
        canvas_ = nullptr;
        // Drawn straight into the window when it holds 0xRRGGBB words; else into a canvas
        // that SDL converts from.
        const SDL_PixelFormat* f = surface->format;
        if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0xFF00 ||
            f->Bmask != 0xFF) {
            canvas_ = SDL_CreateRGBSurfaceWithFormat(0, window_w_, window_h_, 32,
                                                     SDL_PIXELFORMAT_XRGB8888);
            if (!canvas_) fail("cannot draw in the window");
        }
        full_ = true;
    }

    WindowOptions options_;
    int largest_side_ = largest_side;
    std::int64_t start_us_ = monotonic_us();
    int detected_ = -1; // -1 not asked yet, else whether there is a screen
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the window's framebuffer
    SDL_Surface* canvas_ = nullptr;  // where to draw when the framebuffer's format differs
    int window_w_ = 0, window_h_ = 0;
    scaler::Box view_;
    scaler::Fit graphics_fit_, text_fit_;
    render::Image graphics_, text_; // the screen in RGB, as the window was last drawn from
    std::vector<SDL_Rect> changed_;
    std::deque<std::int64_t> typed_at_; // when each key still in the buffer was typed
    bool waiting_title_ = false;        // the title says a key is waiting

    // What the window shows.
    bool full_ = true;     // nothing yet, or the window changed: draw it all
    bool exposed_ = false; // drawn, but to be put on the screen again
    vga::Mode shown_mode_ = vga::Mode::text;
    decltype(vga::Adapter::cells) shown_cells_{};
    int shown_row_ = 0, shown_col_ = 0;
    bool cursor_on_ = true, blink_on_ = true, has_blink_ = false;
    std::int64_t last_present_ = INT64_MIN / 2;
};

} // namespace

std::unique_ptr<Display> make_window_display(const WindowOptions& options) {
    return std::make_unique<WindowDisplay>(options);
}

} // namespace host
