// The window's title set in UTF-8, and the window's end from outside taken as a close: Xlib's
// handlers of protocol errors and of a lost connection, and the window's DestroyNotify.
#include "window/x11_window.h"

#include "process/ending.h"
#include "process/program_name.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11_window {
namespace {

::Display* display = nullptr;
::Window window = 0;
bool window_gone = false;
void (*on_lost)() = nullptr;

int on_error(::Display* d, XErrorEvent* e);

// Installed before main, so before SDL's video starts. SDL passes the errors it does not take
// to the handler it found then, and puts that one back when it quits, before it closes its
// connections: the errors that their last round trips bring in come here too. One does when
// the server takes a wake-up that SDL sent to the window on its second connection only after
// the window's destruction on the first (the order between two connections is the server's).
const XErrorHandler xlib_handler = XSetErrorHandler(on_error);

// Called by Xlib for each protocol error, from inside Xlib: it may not ask anything of the
// display, only note what happened. An error about our window once it is destroyed, by another
// program or by SDL at the end, is expected, on SDL's second connection too (the one it wakes
// its wait with); any other gets Xlib's handler, which ends the process.
int on_error(::Display* d, XErrorEvent* e) {
    const bool about_window = (e->error_code == BadWindow || e->error_code == BadDrawable) &&
                              window != 0 && e->resourceid == window;
    if (about_window || window_gone) {
        window_gone = true;
        return 0;
    }
    return xlib_handler(d, e);
}

// Called by Xlib when the connection is gone; Xlib ends the process should it return.
int on_io_error(::Display* /*d*/) {
    std::fprintf(stderr, "%s: the window is gone: the X server closed the connection\n",
                 host::program_name);
    if (on_lost) on_lost();
    ending::end_run(exit_status::normal);
}

} // namespace

void watch(SDL_Window* w, void (*lost)()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display = info.info.x11.display;
    window = info.info.x11.window;
    on_lost = lost;
    XSetIOErrorHandler(on_io_error);
    // The raw X events, DestroyNotify among them, come as SDL_SYSWMEVENT.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool gone() {
    return window_gone;
}

bool destroyed(const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = msg.msg.x11.event;
    if (e.type == DestroyNotify && e.xdestroywindow.window == window) window_gone = true;
    return window_gone;
}

bool set_title(const char* utf8) {
    if (!display || window_gone) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    const int n = static_cast<int>(std::strlen(utf8));
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8_string, 8,
                    PropModeReplace, bytes, n);
    XChangeProperty(display, window, XA_WM_NAME, utf8_string, 8, PropModeReplace, bytes, n);
    XFlush(display);
    return true;
}

} // namespace x11_window
