// The display in a desktop window, through SDL2.
#pragma once

#include "pc/display.h"

#include <memory>

namespace host {

struct WindowOptions {
    int scale = 0; // 0: the largest whole scale of 640 x 480 that fits the desktop
    bool fullscreen = false;
};

std::unique_ptr<Display> make_window_display(const WindowOptions& options);

} // namespace host
