// Text as the window draws it beside or over the emulated screen: Debian's Terminus glyphs
// (panel_font.h, made by mkenglish) at one of their sizes, each dot a block of scale x scale,
// into a picture of the window's own. Monospaced: a text is as wide as its code points.
#pragma once

#include "video/render.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace panel_text {

struct Font {
    int size = 0;  // of the font's sizes, smallest first
    int scale = 1; // each dot a block of scale x scale
    int cell_width() const;
    int line_height() const;
};

// Every font there is, shortest lines first: each size at each scale up to 3, a taller line
// made by a size of its own rather than by a scale where two make the same.
const std::vector<Font>& fonts();

// The code points of UTF-8 text.
std::u32string code_points(std::string_view utf8);

// Draws the code points from the top left corner x, y into the picture, clipped to it, in
// colour over what is there; bold in the bold face. A code point the font lacks is drawn as ?.
void draw(render::Image& into, const Font& font, bool bold, int x, int y, std::u32string_view text,
          std::uint32_t colour);

// Fills a rectangle of the picture, clipped to it.
void fill(render::Image& into, int x, int y, int w, int h, std::uint32_t colour);

} // namespace panel_text
