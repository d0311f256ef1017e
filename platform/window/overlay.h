// What the window draws of its own over and beside the emulated screen, never into it (nor into
// F12's picture or a recording): the English panel, F1's, and the tip that names a number of
// the diagram under the pointer. The window draws the screen's picture first, then this over
// it, wherever the picture was drawn anew under it.
#pragma once

#include "video/flow_stretch.h"
#include "video/render.h"
#include "video/scaler.h"
#include "video/shown_screen.h"
#include "window/english_panel.h"

#include <vector>

namespace overlay {

class Overlay {
  public:
    // F1: the panel shown, or put away.
    void toggle_panel() {
        panel_shown_ = !panel_shown_;
        changed_ = true;
    }
    bool panel_shown() const { return panel_shown_; }

    // Where the picture goes in a window of width x height: beside the panel, when the panel is
    // shown there, else as ever.
    scaler::Box view(int width, int height) const;

    // Whether window pixel x, y is under the panel that lies over the picture.
    bool covers(int x, int y) const;

    // The pointer is at x, y of the window, over the number n of the diagram (0: none), or has
    // left the window (n 0).
    void point(int n, int x, int y);
    bool tip_shown() const { return tip_n_ != 0; }

    // Follows the screen shown in a window of width x height, and the stretch of the flows under
    // way (none: nullptr); true when what the overlay shows has changed since it was last
    // drawn, so that all is to be drawn anew.
    bool follow(const shown_screen::Screen& screen, const flow_stretch::Stretch* now, int width,
                int height);

    // Draws the overlay into the target: whole, or where it meets the boxes drawn anew.
    void draw(const scaler::Target& target, bool whole, const std::vector<scaler::Box>& drawn);

  private:
    bool panel_shown_ = false;
    english_panel::Panel panel_;
    int tip_n_ = 0;             // the number the tip names
    int tip_x_ = 0, tip_y_ = 0; // where the pointer came onto it
    int height_ = 0;            // the window's, for the tip's size
    render::Image tip_;
    scaler::Box tip_box_;
    bool changed_ = false;
};

} // namespace overlay
