// SDL's video started for a window a person sees, and the size such a window may take.
#pragma once

namespace sdl_start {

// An X or Wayland display, or a video driver asked for by name, and SDL's video started on it:
// false, with the reason on standard error, when there is no screen to show a window on.
bool start_video();

// The largest whole scale of 640 x 480 that fits the desktop, title bar included.
int fitting_scale();

// The window's first size: the largest 4:3 size that fits the desktop, title bar included, in
// which the picture takes a whole scale where one fits so and is scaled crisply otherwise; no
// smaller than half of 640 x 480.
struct Size {
    int width = 0, height = 0;
};
Size largest_size();

} // namespace sdl_start
