// SDL's video started for a window a person sees, and the size and place such a window first
// takes.
#pragma once

namespace sdl_start {

// An X or Wayland display, or a video driver asked for by name, and SDL's video started on it:
// false, with the reason on standard error, when there is no screen to show a window on.
bool start_video();

struct Size {
    int width = 0, height = 0;
};

// Where the window first opens: its top left corner on the screen, and its size.
struct Placement {
    int x = 0, y = 0;
    Size size;
};

// The window's first place. Its size: `scale` times 640 x 480 where that fits the desktop's work
// area (the screen less its panels), title bar included; else, or with no scale asked for (0),
// the largest 4:3 size that fits so, in which the picture takes a whole scale where one fits and
// is scaled crisply otherwise, no smaller than half of 640 x 480; a scale that does not fit is
// told of on standard error. Its place: centred in the work area with its title bar. With
// nothing known of the desktop, the scale asked for (or 1) in the middle of the screen.
Placement first_placement(int scale);

} // namespace sdl_start
