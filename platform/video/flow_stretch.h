// The stretch of the flows' round under way on the diagram, told from the lines the program
// draws: each stretch begins with a line of its own in a colour of its own. The stretches, their
// moments in the round and their captions are flow_stretches.h, made by tools/english/flows.cpp
// from the animation's recorded round and web/english.html.
#pragma once

#include "flow_stretches.h"

#include <span>

namespace flow_stretch {

using Stretch = flow_stretches::Stretch;

// Every stretch of a round, in its order.
inline constexpr std::span<const Stretch> all{flow_stretches::stretches};

// A stretch's number in the round, from 1.
inline int number(const Stretch& s) {
    return static_cast<int>(&s - all.data()) + 1;
}

// From now on the lines the program draws are watched; a display that tells the stretches
// calls it before the program runs.
void watch();

// The stretch whose first line the program drew last since it last read a picture, while the
// screen is in graphics mode; none (nullptr) before the diagram's first round has begun, and on
// every other screen.
const Stretch* under_way();

} // namespace flow_stretch
