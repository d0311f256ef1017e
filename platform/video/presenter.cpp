// One consumer's presents: the machine's damage of its own slot, the text rows compared with
// those it last drew, the cursor and blink turns, the pacing of presents.
#include "video/presenter.h"

#include "process/exit_status.h"
#include "process/report.h"

#include <algorithm>

namespace video {
namespace {

render::Image blank(int width, int height) {
    return {width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
}

constexpr vga::Rect whole_screen{0, 0, vga::width - 1, vga::height - 1};

// Clips to the screen. A rectangle wholly outside comes out inverted, which empty() reports: left
// 650 to right 660 becomes 650 to 639.
vga::Rect on_screen(const vga::Rect& r) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, vga::width - 1),
            std::min(r.bottom, vga::height - 1)};
}

} // namespace

Presenter::Presenter(std::int64_t frame_gap_us, bool text_pictures)
    : frame_gap_us_(frame_gap_us), text_pictures_(text_pictures),
      graphics_(blank(vga::width, vga::height)),
      text_(blank(render::text_width, render::text_height)) {
    const auto slot = vga::claim_damage_slot();
    if (!slot) {
        // More consumers than slots is a fault of the platform's own, never of a run: told, and
        // the run ended through the one way out, in every build.
        report::fail(exit_status::failed_start,
                     "the screen has more consumers than its damage has slots");
    }
    // Held for the presenter's whole life: present reads and clears this slot alone, so other
    // consumers keep their own damage.
    slot_ = *slot;
}

Presenter::~Presenter() {
    vga::release_damage_slot(slot_);
}

// Tells whether a present at t would show anything new. Damage is handed out first, so that the
// slot holds what was drawn up to now. A turn of the blink counts only if the rows last gone
// through had blinking characters, a turn of the cursor in text mode always.
bool Presenter::is_behind(std::int64_t t) const {
    pc::machine.video.hand_out_damage();
    const vga::Adapter& a = pc::machine.video;
    const vga::Damage& d = a.damage[slot_];
    if (whole_ || d.all || a.mode != shown_mode_) return true;
    if (a.mode == vga::Mode::graphics) return !d.pixels.empty();
    const render::Phases phases = render::phases_at(t);
    return d.text || a.row != shown_row_ || a.col != shown_col_ ||
           phases.cursor_on != shown_phases_.cursor_on ||
           (has_blink_ && phases.blink_on != shown_phases_.blink_on);
}

// Keeps presents at least one gap apart: with the last at 1000, a gap of 16000 and t = 5000, the
// answer is 17000; once the gap has passed, it is t itself.
std::int64_t Presenter::next_frame(std::int64_t t) const {
    return std::max(t, last_present_ + frame_gap_us_);
}

// When up to date, a text page still needs a present at the next turn of the phases, while a
// graphics picture waits for damage alone: INT64_MAX stands for no time set.
std::int64_t Presenter::next_present(std::int64_t t) const {
    if (is_behind(t)) return next_frame(t);
    if (pc::machine.video.mode == vga::Mode::text) return render::next_turn(t);
    return INT64_MAX;
}

const Presenter::Update& Presenter::present(std::int64_t t) {
    const vga::Adapter& a = pc::machine.video;
    pc::machine.video.hand_out_damage();
    vga::Damage& d = pc::machine.video.damage[slot_];
    const bool whole = whole_ || d.all || a.mode != shown_mode_;
    const render::Phases phases = render::phases_at(t);
    update_.drawn.clear();
    update_.changed.clear();
    update_.whole = whole;
    update_.phases = phases;
    if (a.mode == vga::Mode::graphics) {
        update_.picture = &graphics_;
        const vga::Rect r = on_screen(whole ? whole_screen : d.pixels);
        // What was drawn again and what differs in it are told apart: damage that left the pixels
        // as they were gives a drawn rectangle but no changed one. A whole present reports
        // everything as changed.
        if (!r.empty()) {
            const vga::Rect changed = render::graphics_rect(a, r, graphics_);
            update_.drawn.push_back(r);
            if (whole)
                update_.changed.push_back(r);
            else if (!changed.empty())
                update_.changed.push_back(changed);
        }
    } else {
        update_.picture = &text_;
        draw_text_rows(a, {a.cells.data(), a.row, a.col}, whole, phases);
    }
    // Cleared only after its last use above, since d refers to the slot itself; from here on it
    // gathers damage for the next present.
    d = vga::no_damage;
    shown_mode_ = a.mode;
    shown_row_ = a.row;
    shown_col_ = a.col;
    shown_phases_ = phases;
    whole_ = false;
    last_present_ = t;
    return update_;
}

// Turns the cursor and the blink on the page last presented, not on the machine's present cells.
// Damage, the shown cursor place and the time of the last present stay untouched, so the next
// present still finds all that the program has changed meanwhile.
const Presenter::Update& Presenter::turn(std::int64_t t) {
    const render::Phases phases = render::phases_at(t);
    update_.drawn.clear();
    update_.changed.clear();
    update_.whole = false;
    update_.phases = phases;
    if (shown_mode_ == vga::Mode::graphics) {
        update_.picture = &graphics_;
        return update_;
    }
    update_.picture = &text_;
    draw_text_rows(pc::machine.video, {shown_cells_.data(), shown_row_, shown_col_}, false, phases);
    shown_phases_ = phases;
    return update_;
}

// Text rows are compared with those last drawn and drawn again where they differ, where the
// cursor was or is once it moved or turned, and where characters blink and the blink has
// turned; each run of rows drawn is one rectangle, and what changed in it another.
void Presenter::draw_text_rows(const vga::Adapter& a, const render::TextPage& page, bool whole,
                               render::Phases phases) {
    // Compared with the shown state, which the callers therefore update only after this function
    // returns.
    const bool cursor_turned = phases.cursor_on != shown_phases_.cursor_on ||
                               page.row != shown_row_ || page.col != shown_col_;
    const bool blink_turned = phases.blink_on != shown_phases_.blink_on;
    // True when called from turn: the page is then the stored copy itself, with nothing to compare
    // or copy.
    const bool from_shown = page.cells == shown_cells_.data();
    // Worked out afresh over all the rows, those not drawn again included, as is_behind relies on
    // it later.
    has_blink_ = false;
    int run_start = -1;
    vga::Rect run_changed;
    // One step beyond the last row, where redraw stays false, closes a run that reaches the
    // bottom.
    for (int row = 0; row <= vga::rows; ++row) {
        bool redraw = false;
        if (row < vga::rows) {
            const vga::Cell* begin = page.cells + vga::Adapter::cell_at(row, 0);
            vga::Cell* shown = shown_cells_.data() + vga::Adapter::cell_at(row, 0);
            const bool blinks = std::any_of(begin, begin + vga::columns,
                                            [](const vga::Cell& c) { return c.attr & 0x80; });
            has_blink_ = has_blink_ || blinks;
            // A cursor that moved from row 3 to row 7 has both drawn again: the old one to take it
            // off, the new one to put it on.
            redraw = whole || (!from_shown && !std::equal(begin, begin + vga::columns, shown)) ||
                     (blinks && blink_turned) ||
                     (cursor_turned && (row == page.row || row == shown_row_));
            if (redraw) {
                if (!from_shown) std::copy(begin, begin + vga::columns, shown);
                if (text_pictures_) {
                    const vga::Rect c = render::text_row(a, page, row, phases, text_);
                    if (!c.empty()) run_changed.add(c.left, c.top, c.right, c.bottom);
                }
            }
        }
        if (redraw && run_start < 0) run_start = row;
        if (!redraw && run_start >= 0) {
            const vga::Rect run{0, run_start * 16, render::text_width - 1, row * 16 - 1};
            update_.drawn.push_back(run);
            // Without text pictures no pixels were compared, so the whole run counts as changed.
            if (whole || !text_pictures_)
                update_.changed.push_back(run);
            else if (!run_changed.empty())
                update_.changed.push_back(run_changed);
            run_start = -1;
            run_changed = {};
        }
    }
}

} // namespace video
