// Starting SDL's video on the display the person's session names.
#include "window/sdl_start.h"

#include "pc/machine.h"
#include "process/program_name.h"
#include "video/scaler.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sdl_start {
namespace {

// Room left for the window's title bar when choosing the scale that fits the desktop.
constexpr int title_bar_allowance = 40;

const char* named(const char* var) {
    const char* v = std::getenv(var);
    return v && *v ? v : nullptr;
}

} // namespace

bool start_video() {
    using host::program_name;
    // Without a display named there is no screen to show on, and the program takes its
    // failure path on the terminal.
    const char* x_display = named("DISPLAY");
    const char* wayland_display = named("WAYLAND_DISPLAY");
    const bool driver_named = named("SDL_VIDEODRIVER") != nullptr;
    if (!x_display && !wayland_display && !driver_named) {
        std::fprintf(stderr, "%s: no display to open a window on (DISPLAY is not set)\n",
                     program_name);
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

int fitting_scale() {
    SDL_Rect desk{};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return 1;
    const int scale = std::min(desk.w / vga::width, (desk.h - title_bar_allowance) / vga::height);
    return std::max(scale, 1);
}

Size largest_size() {
    SDL_Rect desk{};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return {vga::width, vga::height};
    const scaler::Box view = scaler::letterbox(desk.w, desk.h - title_bar_allowance);
    if (view.w < vga::width / 2) return {vga::width / 2, vga::height / 2};
    return {view.w, view.h};
}

} // namespace sdl_start
