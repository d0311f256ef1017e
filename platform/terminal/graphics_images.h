// The picture as images in pixels, each box of cells one image put at its top left cell: as
// sixels with the picture's own colours, kitty's images or iTerm2's.
#pragma once

#include "terminal/graphics_place.h"
#include "video/render.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace terminal_graphics {

class Images {
  public:
    Images(const Terminal& terminal, const Placement& placement);
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // The box's cells of the picture (640 x 480) as one image, black beyond its edges.
    void draw(const Box& box, const render::Image& picture, const Axis& across, const Axis& down,
              std::string& out);
    // What the terminal keeps of the images sent before a whole picture, let go where it
    // keeps them apart from the screen's cells (kitty).
    void forget_all(std::string& out);
    // Kitty keeps every image, covered or not, until its store is full, and then lets the
    // oldest go, the whole picture underneath first: when the images of changes since the
    // last whole picture hold 16 pictures' worth of pixels, it is time to send a new one.
    bool crowded() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Kitty's delete of every image it holds, placed or not, with its data; no answer sent back.
inline constexpr char kitty_delete_all[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

// A sixel image of width x height pixels (0xRRGGBB, row by row), its colour registers set
// from its own colours (in whole percents), as a DCS string; the rows of its last band past
// its height are left as they were.
void sixel(const std::vector<std::uint32_t>& rgb, int width, int height, std::string& out);

} // namespace terminal_graphics
