// The window's title set in UTF-8, the window's end from outside taken as a close (Xlib's
// handlers of protocol errors and of a lost connection, and the window's DestroyNotify), and
// the window placed where no window manager places it.
#include "window/x11_window.h"

#include "process/ending.h"
#include "process/report.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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
    report::warn("the window is gone: the X server closed the connection");
    if (on_lost) on_lost();
    ending::end_run(exit_status::normal);
}

SDL_Rect before_fill{}; // where the window was before it was made to fill the screen
bool filled = false;

void move_and_size(const SDL_Rect& r) {
    XMoveResizeWindow(display, window, r.x, r.y, static_cast<unsigned>(r.w),
                      static_cast<unsigned>(r.h));
}

// The values of a property of a window, windows or atoms as 32-bit items, up to most of them;
// none when it has none.
std::vector<unsigned long> values(::Window w, Atom property, Atom type, long most) {
    Atom got = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> found;
    if (XGetWindowProperty(display, w, property, 0, most, False, type, &got, &format, &items, &left,
                           &data) == Success &&
        data && format == 32) {
        const auto* each = reinterpret_cast<const unsigned long*>(data);
        found.assign(each, each + items);
    }
    if (data) XFree(data);
    return found;
}

// The first value of such a property; 0 when it has none.
unsigned long first_value(::Window w, Atom property, Atom type) {
    const std::vector<unsigned long> found = values(w, property, type, 1);
    return found.empty() ? 0 : found.front();
}

// A window manager of the EWMH names a window of its own on the root window, which names itself
// in turn (a name left by one that has gone names a window that is no more, or another), and
// lists what it takes in _NET_SUPPORTED.
bool manager_takes_fullscreen() {
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Errors about a window that is gone are this look's own: they say no manager is there.
    XSync(display, False);
    const XErrorHandler earlier = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    const unsigned long manager = first_value(root, check, XA_WINDOW);
    const bool alive = manager != 0 && first_value(manager, check, XA_WINDOW) == manager;
    XSync(display, False);
    XSetErrorHandler(earlier);
    if (!alive) return false;
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const std::vector<unsigned long> supported =
        values(root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 1L << 16);
    return std::find(supported.begin(), supported.end(), fullscreen) != supported.end();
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

void fill_unmanaged(const SDL_Rect& area) {
    if (!display || window_gone || manager_takes_fullscreen()) return;
    // Without a window manager the window is the root's child: its place is on the screen.
    XWindowAttributes a{};
    if (!filled && XGetWindowAttributes(display, window, &a)) {
        before_fill = {a.x, a.y, a.width, a.height};
        filled = true;
    }
    move_and_size(area);
    XRaiseWindow(display, window);
    XFlush(display);
}

void unfill_unmanaged() {
    if (!display || window_gone || !filled) return;
    filled = false;
    move_and_size(before_fill);
    XFlush(display);
}

} // namespace x11_window
