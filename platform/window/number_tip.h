// On the diagram, the number under the pointer named beside it in Ukrainian and English, as on
// the page: its places and names are the page's (web/english.html, made into english_text.h).
#pragma once

#include "video/render.h"

namespace number_tip {

// The number (1 to 9) whose digit, grown by `reach` pixels of the 640 x 480 screen, holds x, y
// of it; the nearest where two do; 0 for none.
int at(double x, double y, double reach = 3);

// The tip for number n: "7 реактор — reactor" on pale yellow, its line about a fortieth of
// the window's height.
render::Image drawn(int n, int window_height);

} // namespace number_tip
