// The window's English panel, F1's: what the screen shown says, in the words of the page's panel
// (web/english.html, made into english_text.h by mkenglish), on the diagram after the caption
// of the flows' stretch under way (flow_stretches.h, from the same page). Beside the picture in
// a window wider than 4:3 by a sixth of its width or more, the picture made smaller to leave it
// room when it needs it; else over the picture. Its text as large as fits, up to a line a
// twenty-fourth of the window's height, for the back of a room as for a laptop.
#pragma once

#include "video/flow_stretch.h"
#include "video/render.h"
#include "video/scaler.h"
#include "video/shown_screen.h"

namespace english_panel {

// Where the picture and the panel go in a window of width x height: the picture's view
// (scaler::letterbox's over the panel, to the left of it beside), and whether beside.
struct Place {
    scaler::Box view;
    bool beside = false;
    int panel_width = 0; // beside: the panel fills the window right of the view
};
Place place(int width, int height);

class Panel {
  public:
    // The panel for the screen, with the stretch of the flows under way (none: nullptr; told on
    // the diagram only), in a window of width x height: its box in the window and its pixels,
    // laid out anew only when one of them has changed. True when they were.
    bool show(const shown_screen::Screen& screen, const flow_stretch::Stretch* now, int width,
              int height);

    // The panel's box in the window, and its pixels from the top of the box: the rows below
    // them are as their last one.
    const scaler::Box& box() const { return box_; }
    const render::Image& pixels() const { return pixels_; }

  private:
    shown_screen::Screen screen_;
    const flow_stretch::Stretch* now_ = nullptr;
    int width_ = -1, height_ = -1;
    scaler::Box box_;
    render::Image pixels_;
};

} // namespace english_panel
