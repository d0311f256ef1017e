// Does a window show an emulated screen? The screen (a headless shot) must fill the largest
// 4:3 area centred in the window, black around it, scaled crisply.
#pragma once

#include "support/png_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace window_testing {

// A rectangle of the window, or of the screen; empty when w is 0.
struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// What of the screen the animation may have changed since its shot: dots in one of the colours
// `colours` (the flows' pipes and dashes, which it turns from one to another) may be shown in any
// of them, and the dots of `unsettled` (the steam generator, which its sweep erases) in any
// colour at all.
struct Moving {
    std::vector<std::uint32_t> colours;
    Area unsettled;
};

// Empty when the window shows the screen, else what is wrong and where. A window pixel that
// lies inside one dot of the screen must have that dot's colour exactly: at a whole scale that
// is every pixel. A window pixel across two or four dots (only at other scales) must have a
// colour between theirs, channel by channel. What moves may differ, as `moving` says.
std::string mismatch(const testing_support::Picture& window, const testing_support::Picture& screen,
                     const Moving& moving = {});

// The smallest rectangle of the window that holds every pixel which does not show the screen as
// mismatch would have it: what the window draws of its own over the picture or beside it.
Area differing(const testing_support::Picture& window, const testing_support::Picture& screen,
               const Moving& moving = {});

} // namespace window_testing
