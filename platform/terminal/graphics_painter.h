// The graphics screen drawn into a terminal, through libchafa: as sixel, kitty or iTerm2 images
// where the terminal draws pixels, else as Unicode block symbols in colour. Only what changed
// since the last draw is sent, so that the animation costs little over a slow link.
#pragma once

#include "video/presenter.h"

#include <memory>
#include <string>

namespace terminal_graphics {

// How the terminal draws a picture.
enum class Kind { sixel, kitty, iterm2, symbols };
// The colours it takes in text: 24-bit, the 256 of xterm, or the 16 of ANSI.
enum class Colours { truecolor, c256, c16 };

// What the terminal is, and how large.
struct Terminal {
    Kind kind = Kind::symbols;
    Colours colours = Colours::c16;
    int columns = 80, rows = 24;         // its size in cells
    int cell_width = 0, cell_height = 0; // a cell in pixels; 0 when the terminal does not say
    // The largest image it takes, in pixels, as it says (XTSMGRAPHICS); 0: it does not say.
    int largest_width = 0, largest_height = 0;
    bool operator==(const Terminal&) const = default;
};

// A cell's size in pixels as a terminal tells it, kept where it is within reason (4 to 64
// pixels wide, 8 to 128 high), else 0 x 0: a wrong answer would make pictures of gigabytes.
void take_cell_size(Terminal& t, long width, long height);

// How a terminal draws pictures, from the environment it gave us (TERM, TERM_PROGRAM,
// COLORTERM, KITTY_WINDOW_ID and the rest, as libchafa reads them) and from its answer to the
// primary device attributes query (sixel_in_attributes: the answer listed 4).
Kind detect_kind(bool sixel_in_attributes);
// The colours from the environment: COLORTERM truecolor or 24bit, else TERM's 256 colours,
// else 16.
Colours detect_colours();

// Where a painter puts the picture, fitted at 4:3 and centred.
struct Placement {
    bool image = false;        // drawn as an image in pixels; else in symbols, 8 x 8 dots a cell
    int column = 0, row = 0;   // its top left cell, from 0
    int columns = 0, rows = 0; // the cells it covers; none when the terminal has no room
    int width = 0, height = 0; // its size in pixels (an image) or in dots (symbols)
};

class Painter {
  public:
    explicit Painter(const Terminal& terminal);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The terminal's size or kind changed, or its screen was cleared: the next draw sends all.
    void reset(const Terminal& terminal);

    // The bytes that bring the terminal's screen up to the picture of a graphics-mode present
    // (update.picture is 640 x 480, update.changed the rectangles that changed): cursor moves and
    // images or coloured symbols, fitted at 4:3 and centred in the terminal. Empty when nothing
    // that shows has changed. The terminal's cursor is left hidden where it was (saved and
    // restored with its attributes, DECSC and DECRC). Where the terminal draws pixels but its
    // cells' size is not known, the picture is drawn in symbols: placement() tells which.
    std::string draw(const video::Presenter::Update& update);

    // The bytes that draw the placement's row (from 0) again as the last draw left it, for
    // whatever wrote over it meanwhile; the cursor left as draw leaves it. Empty before the
    // first draw.
    std::string draw_row(int row);

    // The bytes that take the pictures off the terminal where it keeps them apart from its
    // cells (kitty's images, which CSI 2J leaves): for a change of mode, a size or a screen
    // lost, and the end. Empty where pictures are cells (sixel, iTerm2, symbols), cleared with
    // the screen.
    std::string erase() const;

    // Where the picture goes in the terminal as it is now.
    const Placement& placement() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace terminal_graphics
