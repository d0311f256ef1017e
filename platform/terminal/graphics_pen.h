// What a painter sends besides its pictures: cursor moves, colours, and the black around the
// picture.
#pragma once

#include "terminal/graphics_painter.h"

#include <string>

namespace terminal_graphics {

// The attributes, colours and cursor of the terminal's text as a painter sends them: the
// colours set with the fewest bytes the change needs; unknown at the start of each draw.
class Pen {
  public:
    explicit Pen(Colours colours) : colours_(colours) {}
    // fg < 0: the foreground does not matter (a space).
    void set(int fg, int bg, std::string& out);
    // Ends a draw: the attributes back to the terminal's default where they were changed.
    void finish(std::string& out);
    // black in the terminal's colours
    int black() const;

  private:
    void colour(bool background, int value, std::string& out) const;
    Colours colours_;
    int fg_ = -2, bg_ = -2; // -2: unknown
};

// Moves the cursor to a cell (from 0).
void move_to(int row, int column, std::string& out);
// Black spaces everywhere on the screen but the placement's cells.
void black_margins(const Terminal& terminal, const Placement& placement, Pen& pen,
                   std::string& out);

} // namespace terminal_graphics
