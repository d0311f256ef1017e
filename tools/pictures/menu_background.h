// The menu background, 58.bmp, and the places on it that the menu's selection marker uses.
#pragma once

#include "canvas.h"

#include <array>

namespace pictures {

// The menu captures the emblem at (140..200, 100..160) as its selection marker and puts it by XOR
// beside the selected bar, in columns 140..200 and 380..440, rows 110..370; those stay black so
// that the marker shows exactly the emblem.
constexpr Point kEmblemTopLeft{140, 100};
constexpr int kEmblemSize = 61;
constexpr std::array<int, 2> kMarkerColumns = {140, 380};
constexpr int kMarkerTop = 110;
constexpr int kMarkerBottom = 370;

Canvas draw_menu_background();

} // namespace pictures
