// The painter: what changed since the last draw found pixel by pixel against the picture last
// drawn, within what the presenter says changed, as the cells it shows in, gathered into boxes
// of cells; each box drawn again as symbols or as one image.
#include "terminal/graphics_painter.h"

#include "terminal/graphics_images.h"
#include "terminal/graphics_pen.h"
#include "terminal/graphics_place.h"
#include "terminal/graphics_symbols.h"

#include <chafa.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Compares each new picture with the one last drawn and returns the bytes that repaint the cells
// where pixels differ. State::set works out the placement and builds either the symbol or the
// image drawer. From there draw runs mark, which flags changed cells and copies the new pixels
// into shown, then boxes_of, which clears the flags, then draw_box, and last finished. The axes,
// marks and shown belong to one placement, so set replaces them together. An empty shown makes the
// next draw paint the whole placement.
extern char** environ;

namespace terminal_graphics {

namespace {

bool has(const char* name, const char* part) {
    const char* v = std::getenv(name);
    // An unset variable is no match, and a part is enough: TERM as xterm-256color contains
    // 256color.
    return v && std::strstr(v, part);
}

// Runs of marked cells, row by row, joined into boxes where a run overlaps or touches the
// bottom row of a box above it.
std::vector<Box> boxes_of(std::vector<std::uint8_t>& marks, int columns, const Box& within) {
    std::vector<Box> boxes;
    std::size_t open = 0; // boxes from here may still grow
    for (int y = within.top; y <= within.bottom; ++y) {
        std::uint8_t* row = &marks[static_cast<std::size_t>(y) * columns];
        for (int x = within.left; x <= within.right; ++x) {
            if (!row[x]) continue;
            int end = x;
            while (end + 1 <= within.right && row[end + 1]) ++end;
            // Cleared as they are read, so the marks are all 0 again before the next rectangle is
            // marked.
            std::fill(row + x, row + end + 1, 0);
            Box* grown = nullptr;
            for (std::size_t i = open; i < boxes.size() && !grown; ++i) {
                Box& b = boxes[i];
                // The 1 added on each side also joins runs that meet at a corner: cells 2 to 4 of
                // row 0 and 5 to 6 of row 1 become one box, columns 2 to 6, with its unmarked
                // cells drawn too. The first match wins, so boxes can overlap.
                if (b.bottom >= y - 1 && x <= b.right + 1 && end >= b.left - 1) grown = &b;
            }
            if (grown) {
                grown->left = std::min(grown->left, x);
                grown->right = std::max(grown->right, end);
                grown->bottom = y;
            } else {
                boxes.push_back({x, y, end, y});
            }
            x = end;
        }
        while (open < boxes.size() && boxes[open].bottom < y) ++open;
    }
    return boxes;
}

// A draw's bytes ended: the attributes back to the terminal's default, and where the
// terminal's own text goes on, the cursor saved before and put back after.
std::string finished(Pen& pen, std::string out) {
    // Has to come before the test: it adds a reset if the pen set a colour and nothing otherwise,
    // so a draw that sent nothing stays empty.
    pen.finish(out);
    if (!out.empty()) {
        out.insert(0, "\0337"); // ESC 7, ESC 8
        out += "\0338";
    }
    return out;
}

} // namespace

Kind detect_kind(bool sixel_in_attributes) {
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    Kind kind = Kind::symbols;
    // The first match wins: kitty goes before sixel even when the device attributes listed sixel,
    // and sixel before iTerm2.
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        kind = Kind::kitty;
    else if (sixel_in_attributes || chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        kind = Kind::sixel;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        kind = Kind::iterm2;
    chafa_term_info_unref(info);
    return kind;
}

Colours detect_colours() {
    if (has("COLORTERM", "truecolor") || has("COLORTERM", "24bit")) return Colours::truecolor;
    if (has("TERM", "256color")) return Colours::c256;
    return Colours::c16;
}

struct Painter::State {
    Terminal terminal;
    Placement placement;
    Axis across, down;
    render::Image shown;             // the picture last drawn; none: the next draw sends all
    std::vector<std::uint8_t> marks; // the placement's cells to draw again
    std::unique_ptr<Symbols> symbols;
    std::unique_ptr<Images> images;

    void set(const Terminal& t) {
        terminal = t;
        placement = place(t);
        // Symbols are measured in dots whatever the terminal says, so a cell size of 0 never
        // becomes a divisor in make_axis.
        const int cw = placement.image ? t.cell_width : dots;
        const int ch = placement.image ? t.cell_height : dots;
        across = make_axis(picture_width, placement.width, cw, placement.columns, !placement.image);
        down = make_axis(picture_height, placement.height, ch, placement.rows, !placement.image);
        shown = {};
        marks.assign(static_cast<std::size_t>(placement.columns) * placement.rows, 0);
        symbols.reset();
        images.reset();
        // Without room neither drawer exists and draw_box would follow a null pointer; draw
        // returns early on the same test.
        if (placement.columns == 0) return;
        if (placement.image)
            images = std::make_unique<Images>(t, placement);
        else
            symbols = std::make_unique<Symbols>(t, placement);
    }

    void draw_box(const Box& box, const render::Image& picture, Pen& pen, std::string& out) {
        if (symbols)
            symbols->draw(box, picture, pen, out);
        else
            images->draw(box, picture, across, down, out);
    }

    // Marks the cells that the rectangle's changed pixels show in; the box around them.
    Box mark(const vga::Rect& r, const render::Image& picture) {
        // Starts inside out, right below left, so the first marked cell sets all four sides and
        // draw can tell when nothing was marked.
        Box around{placement.columns, placement.rows, -1, -1};
        const int left = std::max(r.left, 0), right = std::min(r.right, picture_width - 1);
        for (int y = std::max(r.top, 0); y <= std::min(r.bottom, picture_height - 1); ++y) {
            // A picture row lost in scaling down shows in no cell. At a height of 240, row 1 would
            // run from pixel 1 to pixel 0, which make_axis stores as a last cell below the first.
            if (down.first[y] > down.last[y]) continue;
            const std::size_t at = static_cast<std::size_t>(y) * picture_width;
            const std::uint32_t* now = &picture.rgb[at];
            std::uint32_t* was = &shown.rgb[at];
            for (int x = left; x <= right; ++x) {
                if (now[x] == was[x]) continue;
                // Copied at once, so a pixel in two overlapping rectangles is marked for the first
                // one only.
                was[x] = now[x];
                if (across.first[x] > across.last[x]) continue;
                // A pixel can straddle cells in symbols: with 480 dots across, pixel 10 overlaps
                // dots 7 and 8, so cells 0 and 1 are both marked.
                for (int cy = down.first[y]; cy <= down.last[y]; ++cy)
                    for (int cx = across.first[x]; cx <= across.last[x]; ++cx)
                        marks[static_cast<std::size_t>(cy) * placement.columns + cx] = 1;
                around.left = std::min(around.left, across.first[x]);
                around.right = std::max(around.right, across.last[x]);
                around.top = std::min(around.top, down.first[y]);
                around.bottom = std::max(around.bottom, down.last[y]);
            }
        }
        return around;
    }
};

Painter::Painter(const Terminal& terminal) : state_(std::make_unique<State>()) {
    state_->set(terminal);
}
Painter::~Painter() = default;
void Painter::reset(const Terminal& terminal) {
    state_->set(terminal);
}
std::string Painter::erase() const {
    return state_->terminal.kind == Kind::kitty ? kitty_delete_all : "";
}
const Placement& Painter::placement() const {
    return state_->placement;
}

std::string Painter::draw(const video::Presenter::Update& update) {
    State& s = *state_;
    std::string out;
    const render::Image* picture = update.picture;
    // The axes hold one entry for each pixel of a 640 x 480 picture, so no other size can be
    // mapped to cells.
    if (!picture || picture->width != picture_width || picture->height != picture_height ||
        s.placement.columns == 0)
        return out;
    Pen pen(s.terminal.colours);
    if (s.shown.rgb.empty() || update.whole || (s.images && s.images->crowded())) {
        // mark indexes shown without a check of its own, so a full copy must be there before the
        // first partial draw.
        s.shown = *picture;
        out += "\x1b[?25l";
        if (s.images) s.images->forget_all(out);
        black_margins(s.terminal, s.placement, pen, out);
        s.draw_box({0, 0, s.placement.columns - 1, s.placement.rows - 1}, *picture, pen, out);
    } else {
        for (const vga::Rect& r : update.changed) {
            const Box around = s.mark(r, *picture);
            if (around.right < around.left) continue;
            for (const Box& b : boxes_of(s.marks, s.placement.columns, around))
                s.draw_box(b, *picture, pen, out);
        }
    }
    return finished(pen, std::move(out));
}

std::string Painter::draw_row(int row) {
    State& s = *state_;
    std::string out;
    if (s.shown.rgb.empty() || row < 0 || row >= s.placement.rows) return out;
    const Box box{0, row, s.placement.columns - 1, row};
    // Symbols skips cells equal to those it last sent, so without this a row that something else
    // wrote over would give no bytes.
    if (s.symbols) s.symbols->forget(box);
    Pen pen(s.terminal.colours);
    s.draw_box(box, s.shown, pen, out);
    return finished(pen, std::move(out));
}

} // namespace terminal_graphics
