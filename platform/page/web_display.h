// The display in a web page: the emulated screen drawn into the page's canvas, the page's keys
// into the keyboard buffer, and the one wait, which gives the browser its turn.
#pragma once

#include "pc/display.h"

#include <memory>

namespace host {

std::unique_ptr<Display> make_web_display();

} // namespace host
