// The display in a desktop window, through SDL2: the emulated screen scaled into the window's
// own framebuffer at 4:3, the window's keys into the keyboard buffer, a click on the picture
// as the keys it stands for, the window's own English panel and numbers' tip over or beside
// the picture (overlay.h), the title's notes (a pause among them), and the one wait.
#include "window/sdl_display.h"

#include "live/live_clock.h"
#include "live/live_wait.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "process/ending.h"
#include "process/last_read.h"
#include "process/report.h"
#include "video/flow_stretch.h"
#include "video/presenter.h"
#include "video/render.h"
#include "video/scaler.h"
#include "video/shown_screen.h"
#include "window/key_hint.h"
#include "window/number_tip.h"
#include "window/overlay.h"
#include "window/screen_save.h"
#include "window/sdl_keys.h"
#include "window/sdl_start.h"
#include "window/title_note.h"
#include "window/x11_window.h"
#include "window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

// The largest window drawn in, a side: SDL's framebuffer holds at most 2 GiB, reached at
// 23171 x 23171, and one of 16384 x 16384 is already 1 GiB. A window made larger (possible
// without a window manager) is brought back to it.
constexpr int largest_side = 16384;

// The connection to the display is gone: nothing more may be asked of it, nor of SDL.
bool connection_lost = false;

// The pointer shows while it moves, and is hidden again once it has been still this long off
// the diagram's numbers: the program has no mouse, and its screen no pointer over it.
constexpr std::int64_t pointer_idle_us = 3'000'000;

// Closing the window ends the run there and then, as switching the PC off would.
[[noreturn]] void window_closed() {
    ending::end_run(exit_status::normal);
}

// Another program destroyed the window: as if it had been closed.
[[noreturn]] void window_gone() {
    report::warn("the window is gone: another program destroyed it");
    window_closed();
}

[[noreturn]] void fail(const std::string& what) {
    // An SDL call that failed because the window was destroyed under it.
    if (x11_window::gone()) window_gone();
    // The display's goodbye closes the window.
    report::fail(exit_status::failed_start, "%s: %s", what.c_str(), SDL_GetError());
}

class WindowDisplay final : public live::LiveDisplay {
  public:
    // The F1 panel tells the stretch of the flows under way on the diagram.
    explicit WindowDisplay(const WindowOptions& options) : options_(options) {
        flow_stretch::watch();
    }

    bool detect() override {
        if (detected_ < 0) detected_ = sdl_start::start_video() ? 1 : 0;
        return detected_ == 1;
    }

    void open() override {
        if (window_) return;
        // Full screen, when asked for, is left for this place.
        const sdl_start::Placement place = sdl_start::first_placement(options_.scale);
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(program_name, place.x, place.y, place.size.width,
                                   place.size.height, flags);
        if (!window_) fail("cannot open a window");
        SDL_SetWindowMinimumSize(window_, vga::width / 2, vga::height / 2);
        SDL_SetWindowMaximumSize(window_, largest_side_, largest_side_);
        x11_window::watch(window_, [] { connection_lost = true; });
        show_icon();
        if (options_.fullscreen) fill_screen();
        SDL_ShowCursor(SDL_DISABLE); // until the mouse moves: the program has none
        presenter_.redraw_all();
    }

    bool is_open() const override { return window_ != nullptr; }

    void finish() override {
        // Nothing more asked of a connection that is gone or a window destroyed by another
        // program: SDL's goodbye to them would only meet X errors.
        if (connection_lost || x11_window::gone()) return;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }

  private:
    void take_events() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        if (x11_window::gone()) window_gone();
        update_title(now());
        if (pointer_shown_ && now() >= pointer_hides_at_) {
            SDL_ShowCursor(SDL_DISABLE);
            pointer_shown_ = false;
            pointer_hides_at_ = INT64_MAX;
        }
    }

    // Sleeps until an event comes or the deadline: waiting for events to the last
    // millisecond, whose timeouts count whole milliseconds, then to the microsecond.
    void sleep(std::int64_t deadline, std::int64_t present_at) override {
        deadline = std::min({deadline, present_at, key_hint_.changes_at(), note_.changes_at(now()),
                             pointer_hides_at_});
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
        live_clock::sleep_until(start_us_ + deadline);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            window_closed();
        case SDL_SYSWMEVENT:
            if (x11_window::destroyed(*event.syswm.msg)) window_gone();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) window_closed();
            // Uncovered: the framebuffer, which holds the picture as drawn, shown again; drawn
            // anew only where it is not valid (a new size, nothing drawn yet).
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED &&
                (!surface_ || SDL_UpdateWindowSurface(window_) != 0))
                presenter_.redraw_all();
            // A new size: the window is drawn and shown anew.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                presenter_.redraw_all();
                keep_within_largest();
            }
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_left();
            break;
        case SDL_KEYDOWN:
            key_down(event.key.keysym, event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            for (const keyboard::Key& key : sdl_keys::from_text(event.text.text)) type(key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) pressed_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressed_)
                click(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT) pressed_ = false;
            break;
        case SDL_MOUSEMOTION:
            pointer_moved(event.motion.x, event.motion.y);
            break;
        default:
            break;
        }
    }

    void key_down(const SDL_Keysym& key, bool repeat) {
        // F1, and Esc while the panel is shown, are the English panel's; Alt+Enter, F11 and F12
        // belong to the window too: the program never sees them.
        if (key.sym == SDLK_F1 || (key.sym == SDLK_ESCAPE && overlay_.panel_shown())) {
            if (!repeat) toggle_panel();
            return;
        }
        if (((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) ||
            key.sym == SDLK_F11) {
            if (!repeat) toggle_fullscreen();
            return;
        }
        if (key.sym == SDLK_F12) {
            if (!repeat) save_screen();
            return;
        }
        // A Pause held down pauses once: each repeat would end the pause or begin it again.
        if (key.sym == SDLK_PAUSE && repeat) return;
        if (const auto code = sdl_keys::from_key_press(key)) type(*code);
    }

    // A click at x, y of the window: on the picture, the keys it stands for on the screen shown
    // (shown_screen.h), typed as a person would type them; on the panel, nothing.
    void click(int x, int y) {
        const auto at = on_screen(x, y);
        if (!at || overlay_.covers(x, y)) return;
        const auto sx = static_cast<int>(at->first), sy = static_cast<int>(at->second);
        for (const keyboard::Key& key : shown_screen::click(screen_, sx, sy)) type(key);
    }

    // Where x, y of the window is on the screen as shown, in its own pixels; none off the
    // picture.
    std::optional<std::pair<double, double>> on_screen(int x, int y) const {
        const bool text = presenter_.shown_mode() == vga::Mode::text;
        const int width = text ? render::text_width : vga::width;
        const int height = text ? render::text_height : vga::height;
        if (view_.empty() || x < view_.x || y < view_.y || x >= view_.x + view_.w ||
            y >= view_.y + view_.h)
            return std::nullopt;
        return std::pair{(x - view_.x + 0.5) * width / view_.w,
                         (y - view_.y + 0.5) * height / view_.h};
    }

    // The pointer shown where it moves, the number under it on the diagram named.
    void pointer_moved(int x, int y) {
        if (!pointer_shown_) SDL_ShowCursor(SDL_ENABLE);
        pointer_shown_ = true;
        pointer_ = {x, y};
        const bool shown = overlay_.tip_shown();
        const int n = name_number_under_pointer();
        pointer_hides_at_ = n ? INT64_MAX : now() + pointer_idle_us;
        if (shown || n) presenter_.redraw_all();
    }

    void pointer_left() {
        pointer_.reset();
        if (!overlay_.tip_shown()) return;
        overlay_.point(0, 0, 0);
        presenter_.redraw_all();
    }

    // The tip names the number of the diagram under the pointer, when there is one: also when
    // the diagram comes under a pointer that rests. Gives the number, 0 for none.
    int name_number_under_pointer() {
        if (!pointer_) return 0;
        const auto [x, y] = *pointer_;
        const auto at = on_screen(x, y);
        const int n = at && screen_.kind == shown_screen::Kind::diagram && !overlay_.covers(x, y)
                          ? number_tip::at(at->first, at->second)
                          : 0;
        overlay_.point(n, x, y);
        return n;
    }

    // F1: the panel shown or put away, the picture moved to give it room or given it back.
    void toggle_panel() {
        overlay_.toggle_panel();
        if (surface_) place_picture();
        presenter_.redraw_all();
    }

    // A key into the keyboard buffer, and when it went in.
    void type(const keyboard::Key& key) {
        const std::size_t before = keyboard::queued();
        keyboard::press(key);
        if (keyboard::queued() > before) key_hint_.typed(now());
    }

    // The screen saved, and the title says where for a while.
    void save_screen() {
        const screen_save::Outcome saved =
            screen_save::save(presenter_.shown_phases(), options_.save_to_pictures);
        note_.say(now(), saved.file ? title_note::saved(saved.file->string())
                                    : title_note::not_saved(saved.why));
    }

    // The title at time t, set when it changes. A pause says so over every other note: nothing
    // else goes on until a key is pressed. The others are asked all the same, for when they
    // change next (sleep).
    void update_title(std::int64_t t) {
        const char* hint = key_hint_.at(t, keyboard::queued());
        const char* note = note_.at(t);
        const char* title = keyboard::paused() ? title_note::paused : note ? note : hint;
        if (title == title_) return;
        // SDL's would garble it on X11, and lose memory doing so.
        if (!x11_window::set_title(title)) SDL_SetWindowTitle(window_, title);
        title_ = title;
    }

    // The icon of the desktop entry, built in: there without the program being installed.
    void show_icon() {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(window_icon::rgba), window_icon::size, window_icon::size, 32,
            window_icon::size * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return; // a window without its icon is still the program's
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }

    // Full screen where no window manager makes it so.
    void fill_screen() {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) == 0)
            x11_window::fill_unmanaged(screen);
    }

    void toggle_fullscreen() {
        const bool on = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
        if (SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            report::warn("cannot switch full screen: %s", SDL_GetError());
        else if (on)
            x11_window::unfill_unmanaged();
        else
            fill_screen();
        presenter_.redraw_all();
    }

    // A window beyond the largest drawn in is brought back within it, where it stays at its
    // largest with the picture centred.
    void keep_within_largest() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w > largest_side_ || h > largest_side_)
            SDL_SetWindowSize(window_, std::min(w, largest_side_), std::min(h, largest_side_));
    }

    // The window's framebuffer; one too large for the memory there is is made half the size,
    // until a size works.
    SDL_Surface* framebuffer() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        while (!surface && !x11_window::gone() && largest_side_ > vga::width) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            largest_side_ = std::max(std::min(largest_side_, std::max(w, h)) / 2, vga::width);
            report::warn("cannot draw in a window of %d x %d (%s): made %d x %d", w, h,
                         SDL_GetError(), std::min(w, largest_side_), std::min(h, largest_side_));
            SDL_SetWindowMaximumSize(window_, largest_side_, largest_side_);
            keep_within_largest();
            surface = SDL_GetWindowSurface(window_);
        }
        if (!surface) fail("cannot draw in the window");
        return surface;
    }

    void present(std::int64_t t) override {
        SDL_Surface* surface = framebuffer();
        if (surface != surface_ || surface->w != window_w_ || surface->h != window_h_)
            lay_out(surface);
        const video::Presenter::Update& update = presenter_.present(t);
        const render::Image& picture = *update.picture;
        if (!update.drawn.empty()) {
            const shown_screen::Screen was = screen_;
            screen_ = shown_screen::of(presenter_.shown_mode(), picture, last_read::name(), false);
            if (screen_.kind != was.kind) name_number_under_pointer();
        }
        // What the window shows of its own follows the screen; when that has changed, all is
        // drawn anew, the picture under it too.
        const bool whole =
            overlay_.follow(screen_, flow_stretch::under_way(), window_w_, window_h_) ||
            update.whole;
        SDL_Surface* drawn = canvas_ ? canvas_ : surface_;
        if (SDL_MUSTLOCK(drawn)) SDL_LockSurface(drawn);
        const scaler::Target target{drawn->pixels, drawn->pitch, drawn->w, drawn->h,
                                    drawn->format->Amask};
        // Black around the view: a whole present draws all of the view next.
        if (whole) scaler::draw_bars(target, view_);
        const scaler::Fit& fit = picture.width == vga::width ? graphics_fit_ : text_fit_;
        const std::vector<vga::Rect> all{{0, 0, picture.width - 1, picture.height - 1}};
        boxes_.clear();
        for (const vga::Rect& r : whole ? all : update.drawn) {
            const vga::Rect b =
                scaler::draw({picture.rgb.data(), picture.width, picture.height}, fit, r, target);
            if (!b.empty()) boxes_.push_back(scaler::Box{b.left, b.top, b.width(), b.height()});
        }
        overlay_.draw(target, whole, boxes_);
        if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
        changed_.clear();
        std::transform(boxes_.begin(), boxes_.end(), std::back_inserter(changed_),
                       [](const scaler::Box& b) {
                           return SDL_Rect{b.x, b.y, b.w, b.h};
                       });
        if (whole) changed_.assign(1, SDL_Rect{0, 0, window_w_, window_h_});
        if (canvas_)
            for (SDL_Rect r : changed_) SDL_BlitSurface(canvas_, &r, surface_, &r);
        if (!changed_.empty() &&
            SDL_UpdateWindowSurfaceRects(window_, changed_.data(),
                                         static_cast<int>(changed_.size())) != 0)
            fail("cannot show the window");
    }

    // A new window size: the largest 4:3 area centred in it, black bars around.
    void lay_out(SDL_Surface* surface) {
        surface_ = surface;
        window_w_ = surface->w;
        window_h_ = surface->h;
        place_picture();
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
        presenter_.redraw_all();
    }

    // The largest 4:3 area of the window, less the panel's room when it is shown beside.
    void place_picture() {
        view_ = overlay_.view(window_w_, window_h_);
        graphics_fit_ = scaler::fit(vga::width, vga::height, view_);
        text_fit_ = scaler::fit(render::text_width, render::text_height, view_);
    }

    WindowOptions options_;
    int largest_side_ = largest_side;
    int detected_ = -1; // -1 not asked yet, else whether there is a screen
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the window's framebuffer
    SDL_Surface* canvas_ = nullptr;  // where to draw when the framebuffer's format differs
    int window_w_ = 0, window_h_ = 0;
    scaler::Box view_;
    scaler::Fit graphics_fit_, text_fit_;
    std::vector<scaler::Box> boxes_; // the window's areas drawn in the present in hand
    std::vector<SDL_Rect> changed_;  // the same, as SDL takes them
    shown_screen::Screen screen_;    // which of the program's screens the window shows
    bool pressed_ = false;           // the left button went down on the window
    overlay::Overlay overlay_;
    bool pointer_shown_ = false;
    std::optional<std::pair<int, int>> pointer_; // where it is in the window, while it is there
    std::int64_t pointer_hides_at_ = INT64_MAX;  // while it rests on a number, never
    key_hint::Title key_hint_{options_.quick};
    title_note::Note note_;
    std::string title_ = program_name; // the window's title, as set
};

} // namespace

std::unique_ptr<Display> make_window_display(const WindowOptions& options) {
    return std::make_unique<WindowDisplay>(options);
}

} // namespace host
