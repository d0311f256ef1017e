// Does a window show an emulated screen? The screen (a headless shot) must fill the largest
// 4:3 area centred in the window, black around it, scaled crisply.
#pragma once

#include "support/png_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace window_testing {

// Empty when the window shows the screen, else what is wrong and where. A window pixel that
// lies inside one dot of the screen must have that dot's colour exactly: at a whole scale that
// is every pixel. A window pixel across two or four dots (only at other scales) must have a
// colour between theirs, channel by channel. A dot in one of the colours `moving` (the flows'
// pipes and dashes, which the animation turns from one to another) may be shown in any of them.
std::string mismatch(const testing_support::Picture& window, const testing_support::Picture& screen,
                     const std::vector<std::uint32_t>& moving = {});

} // namespace window_testing
