// The display for a terminal that takes no escape sequence (TERM=dumb, or --plain): the screen
// told in lines of text, the keys read as the terminal display reads them, or as lines.
#pragma once

#include "pc/display.h"

#include <memory>

namespace host {

// Whether the terminal is one that takes plain text only: TERM is dumb.
bool terminal_is_plain();

std::unique_ptr<Display> make_plain_display();

} // namespace host
