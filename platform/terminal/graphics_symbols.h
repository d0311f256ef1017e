// The picture as coloured Unicode block symbols, through libchafa: each cell's symbol and
// colours are chosen from its own 8 x 8 dots, and only the cells that differ from those last
// sent are sent again.
#pragma once

#include "terminal/graphics_pen.h"
#include "terminal/graphics_place.h"
#include "video/render.h"

#include <memory>
#include <string>

namespace terminal_graphics {

class Symbols {
  public:
    Symbols(const Terminal& terminal, const Placement& placement);
    ~Symbols();
    Symbols(const Symbols&) = delete;
    Symbols& operator=(const Symbols&) = delete;

    // Brings the box's cells up to the picture (640 x 480).
    void draw(const Box& box, const render::Image& picture, Pen& pen, std::string& out);
    // What the terminal shows in the box's cells is not known any more: the next draw of
    // them sends them all.
    void forget(const Box& box);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace terminal_graphics
