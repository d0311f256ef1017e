// What one consumer of the emulated screen (a window, a terminal, a page, a recording) must
// draw, and when: the screen's changes since that consumer last drew it, turned into the
// rectangles of the screen's picture drawn anew. The consumer only puts those rectangles where
// it shows them.
#pragma once

#include "pc/machine.h"
#include "video/render.h"

#include <cstdint>
#include <vector>

namespace video {

class Presenter {
  public:
    // frame_gap_us: the least time from one present to the next (0: none). text_pictures
    // false: for a consumer that shows the text screen as cells of its own (a terminal): the
    // rows are reported drawn as ever, but no text picture is drawn for them.
    explicit Presenter(std::int64_t frame_gap_us = 0, bool text_pictures = true);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // What the consumer showed is lost (a new window size, a new canvas): the next present
    // draws everything.
    void redraw_all() { whole_ = true; }

    // Is what the consumer shows behind the emulated screen at t (a change, a turn of the
    // cursor or of the blink)?
    bool is_behind(std::int64_t t) const;
    // When the next present is due, seen from t: as soon as the last one allows once the
    // screen is behind; in text mode at the next turn of the cursor in any case; else never
    // (INT64_MAX).
    std::int64_t next_present(std::int64_t t) const;
    // What a present drew.
    struct Update {
        const render::Image* picture = nullptr; // 640 x 480 in graphics mode, 720 x 400 in text
        bool whole = false;                     // all of the picture drawn anew
        std::vector<vga::Rect> drawn;           // the rectangles drawn anew, top to bottom
        // Of each rectangle drawn, the part in which the picture differs from the picture of
        // the present or turn before (none where it does not): what a consumer that keeps the
        // picture it last showed has to change. In a whole update, and where no text picture
        // is drawn, the rectangles drawn themselves.
        std::vector<vga::Rect> changed;
        render::Phases phases;
    };

    // Draws what changed by t into the picture, and takes the screen as shown at t.
    const Update& present(std::int64_t t);

    // The text screen as last presented, in the cursor's and blink's phases at t: for a
    // consumer that keeps the moments between presents (a recording, whose frames change at
    // every turn). Nothing is drawn in graphics mode.
    const Update& turn(std::int64_t t);

    // The mode of the picture last presented, and the cursor's and blink's phases in it.
    vga::Mode shown_mode() const { return shown_mode_; }
    render::Phases shown_phases() const { return shown_phases_; }

  private:
    // The earliest moment from t at which a present may follow the last one.
    std::int64_t next_frame(std::int64_t t) const;
    void draw_text_rows(const vga::Adapter& a, const render::TextPage& page, bool whole,
                        render::Phases phases);

    std::int64_t frame_gap_us_;
    bool text_pictures_;
    std::size_t slot_; // of the machine's damage
    std::int64_t last_present_ = INT64_MIN / 2;
    Update update_;
    render::Image graphics_, text_; // the screen's picture as last presented

    bool whole_ = true; // nothing presented yet, or the consumer lost it
    vga::Mode shown_mode_ = vga::Mode::text;
    decltype(vga::Adapter::cells) shown_cells_{};
    int shown_row_ = 0, shown_col_ = 0;
    render::Phases shown_phases_;
    bool has_blink_ = false; // a cell shown blinks
};

} // namespace video
