// The small font of the pictures: the digits of the element numbers and the few capitals of the
// titles.
#pragma once

#include "canvas.h"

#include <string>

namespace pictures {

// Writes `letters` with their top-left corner at `at`, each font pixel as a `scale` x `scale`
// block, one cell of 6 x 7 font pixels a character.
void text(Canvas& canvas, Point at, const std::string& letters, Colour colour, int scale = 2);

} // namespace pictures
