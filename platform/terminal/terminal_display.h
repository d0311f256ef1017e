// The display in the terminal the program was started in: the text pages as text, the
// graphics screen as pictures or symbols, the terminal's keys.
#pragma once

#include "pc/display.h"

#include <memory>

namespace host {

// Whether a run with no display named is to be shown in its terminal: no graphical display is
// named (DISPLAY and WAYLAND_DISPLAY unset or empty), and standard input and output are a
// terminal.
bool terminal_is_the_display();

std::unique_ptr<Display> make_terminal_display();

} // namespace host
