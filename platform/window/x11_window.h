// The window's X11 side, where SDL 2 leaves it short: its title in UTF-8 whatever the C
// library's locale, the window or the connection taken away by another program, and full
// screen without a window manager.
#pragma once

#include <SDL.h>

namespace x11_window {

// Watches the window when SDL shows it through X11 (else does nothing). From now on an X error
// about the window, which another program has destroyed, marks it gone instead of ending the
// process with Xlib's report and status 1, and so does one that comes in as SDL quits, once it
// has destroyed the window itself; and the connection closed by the server (xkill,
// the server ended) ends the run as closing the window does: one line on standard error, then
// exit status 0, with `lost` called first so that nothing more is asked of the connection.
void watch(SDL_Window* window, void (*lost)());

// Whether the window is gone: destroyed by another program, as an X error or the event below
// has said.
bool gone();

// Takes an SDL_SYSWMEVENT: true when it tells of the window's destruction.
bool destroyed(const SDL_SysWMmsg& msg);

// Sets the title, UTF-8, as both of X11's window names. SDL 2.26 converts the title through the
// C library's locale, which the program leaves as "C": there a title beyond ASCII is garbled
// in WM_NAME, left as it was in _NET_WM_NAME, and the conversion's memory is lost. False when
// the window is not an X11 one.
bool set_title(const char* utf8);

// SDL asks the window manager for full screen and from then on draws for the whole screen; with
// no window manager to do it (none that names itself on the root window and takes
// _NET_WM_STATE_FULLSCREEN), the window would keep its size and show a corner of the picture.
// Then fill_unmanaged moves and sizes the window to `area` itself, and raises it, and
// unfill_unmanaged puts it back where it was, at its size, when full screen is left; with a
// window manager both do nothing.
void fill_unmanaged(const SDL_Rect& area);
void unfill_unmanaged();

} // namespace x11_window
