// Starting SDL's video on the display the person's session names, and the window's first size
// and place in the desktop's work area.
#include "window/sdl_start.h"

#include "pc/machine.h"
#include "process/report.h"
#include "video/scaler.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace sdl_start {
namespace {

// Room left for the window's title bar when choosing the size that fits the desktop.
constexpr int title_bar_allowance = 40;

const char* named(const char* var) {
    const char* v = std::getenv(var);
    return v && *v ? v : nullptr;
}

// The first display's work area, as the window manager publishes it (on X11, _NET_WORKAREA;
// without one, the whole screen); none when SDL knows no such area or it is empty.
std::optional<SDL_Rect> work_area() {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0)
        return std::nullopt;
    return area;
}

// A window larger than that would put its title bar, and its close button, out of reach.
bool fits(Size size, const SDL_Rect& area) {
    return size.width <= area.w && size.height <= area.h - title_bar_allowance;
}

Size largest_in(const SDL_Rect& area) {
    const scaler::Box view = scaler::letterbox(area.w, area.h - title_bar_allowance);
    if (view.w < vga::width / 2) return {vga::width / 2, vga::height / 2};
    return {view.w, view.h};
}

} // namespace

bool start_video() {
    // Without a display named there is no screen to show on, and the program takes its
    // failure path on the terminal.
    const char* x_display = named("DISPLAY");
    const char* wayland_display = named("WAYLAND_DISPLAY");
    const bool driver_named = named("SDL_VIDEODRIVER") != nullptr;
    if (!x_display && !wayland_display && !driver_named) {
        report::warn("no display to open a window on (DISPLAY is not set)");
        return false;
    }
    // Only the drivers of the displays named, and so only drivers that show a window to a
    // person: X11 first, whose framebuffer is the faster. Wayland with no display named would
    // only add its own complaints when X11 fails. SDL_VIDEODRIVER still overrides.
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
        report::warn("no window: %s", why.c_str());
        return false;
    }
    // On X11, the window's own framebuffer (a shared-memory image): else SDL goes through
    // OpenGL, whose every present costs more than a hundred animation steps done this way.
    // Wayland has no such framebuffer and keeps SDL's choice.
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

Placement first_placement(int scale) {
    const std::optional<SDL_Rect> area = work_area();
    if (!area) {
        const int whole = std::max(scale, 1);
        return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                Size{whole * vga::width, whole * vga::height}};
    }
    Size size = largest_in(*area);
    if (scale) {
        const Size asked{vga::width * scale, vga::height * scale};
        if (fits(asked, *area))
            size = asked;
        else
            report::warn("--scale %d does not fit the desktop's work area (%d x %d): the window "
                         "opens at %d x %d",
                         scale, area->w, area->h, size.width, size.height);
    }
    // A window manager puts the top of the frame, title bar and all, where the window's top is
    // asked for: the two are centred together. Too tall for that, the title bar stays in reach.
    const int x = area->x + std::max((area->w - size.width) / 2, 0);
    const int y = area->y + std::max((area->h - title_bar_allowance - size.height) / 2, 0);
    return {x, y, size};
}

} // namespace sdl_start
