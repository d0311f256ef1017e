// The display in a desktop window, through SDL2.
#pragma once

#include "pc/display.h"

#include <memory>

namespace host {

struct WindowOptions {
    int scale = 0; // 0: the largest whole scale of 640 x 480 that fits the desktop
    bool fullscreen = false;
    bool quick = false;            // --quick: a key ends the animation's pass at once
    bool save_to_pictures = false; // F12 into the pictures folder first, not the start directory
};

std::unique_ptr<Display> make_window_display(const WindowOptions& options);

} // namespace host
