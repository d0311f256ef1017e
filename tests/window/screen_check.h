// Does a window show an emulated screen? The screen (a headless shot) must fill the largest
// 4:3 area centred in the window, black around it, scaled crisply.
#pragma once

#include "support/png_file.h"

#include <string>

namespace window_testing {

// Empty when the window shows the screen, else what is wrong and where. A window pixel that
// lies inside one dot of the screen must have that dot's colour exactly: at a whole scale that
// is every pixel. A window pixel across two or four dots (only at other scales) must have a
// colour between theirs, channel by channel.
std::string mismatch(const testing_support::Picture& window,
                     const testing_support::Picture& screen);

} // namespace window_testing
