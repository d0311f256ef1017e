// The display without a window: a virtual screen, a virtual clock and a scripted typist.
#pragma once

#include "headless/script.h"
#include "pc/display.h"

#include <memory>
#include <vector>

namespace host {

std::unique_ptr<Display> make_headless_display(std::vector<script::Token> tokens);

} // namespace host
