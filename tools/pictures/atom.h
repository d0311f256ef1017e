// The atom: the emblem of both pictures.
#pragma once

#include "canvas.h"

namespace pictures {

// An atom, 61 x 61 pixels from `top_left`: a nucleus and three electron orbits.
void draw_atom(Canvas& canvas, Point top_left);

} // namespace pictures
