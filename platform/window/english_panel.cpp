// The English panel laid out: the caption of the stretch under way, then each block of the
// screen's words, wrapped at blanks into lines of monospaced cells, list items hanging after
// their marker; then drawn.
#include "window/english_panel.h"

#include "english_text.h"
#include "window/panel_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace english_panel {
namespace {

using english_text::Kind;
using english_text::Style;

// The page's panel's colours.
constexpr std::uint32_t background = 0x0C0C0C;
constexpr std::uint32_t rule = 0x333333;
constexpr std::uint32_t plain = 0xCCCCCC;
constexpr std::uint32_t ukrainian = 0x99CCDD;
constexpr std::uint32_t bright = 0xFFFFFF;
constexpr std::uint32_t heading = 0xEEEEEE;
constexpr std::uint32_t subheading = 0xDDDDDD;
constexpr std::uint32_t quiet = 0x999999;

// Lines no taller than this part of the window's height; text no narrower than this many
// columns, and no wider than that many, which is as much as an eye takes in, and keeps the
// panel's pixels within a few megabytes in the largest window.
constexpr int lines_in_height = 24;
constexpr int least_columns = 20;
constexpr int most_columns = 100;

struct Cell {
    char32_t u = U' ';
    std::uint32_t colour = plain;
    bool bold = false;
};

struct Line {
    int y = 0; // from the text's top, in pixels
    std::vector<Cell> cells;
};

struct Text {
    std::vector<Line> lines;
    int height = 0;
};

void append(std::vector<Cell>& cells, std::string_view utf8, std::uint32_t colour, bool bold) {
    const std::u32string text = panel_text::code_points(utf8);
    std::transform(text.begin(), text.end(), std::back_inserter(cells), [&](char32_t u) {
        return Cell{u, colour, bold};
    });
}

std::vector<Cell> cells_of(std::string_view utf8, std::uint32_t colour, bool bold) {
    std::vector<Cell> cells;
    append(cells, utf8, colour, bold);
    return cells;
}

// The block's words as cells, in their colours.
std::vector<Cell> words_of(const english_text::Block& b, const shown_screen::Screen& screen) {
    const bool current = b.item != 0 && b.item == screen.chosen;
    const std::uint32_t base = b.kind == Kind::heading      ? heading
                               : b.kind == Kind::subheading ? subheading
                               : b.kind == Kind::note       ? quiet
                               : current                    ? bright
                                                            : plain;
    const bool bold = b.kind == Kind::heading || b.kind == Kind::subheading || current;
    std::vector<Cell> cells;
    for (int r = b.first_run; r < b.first_run + b.runs; ++r) {
        const english_text::Run& run = english_text::runs[r];
        switch (run.style) {
        case Style::plain:
            append(cells, run.text, base, bold);
            break;
        case Style::ukrainian:
            append(cells, run.text, b.kind == Kind::note ? quiet : ukrainian, bold);
            break;
        case Style::strong:
            append(cells, run.text, bright, true);
            break;
        case Style::chosen:
            if (screen.chosen > 0 &&
                screen.chosen <= static_cast<int>(std::size(english_text::chosen_names)))
                append(cells, english_text::chosen_names[screen.chosen - 1], bright, true);
            break;
        }
    }
    return cells;
}

// The marker a list's item hangs from: "• " or "3. ".
std::vector<Cell> marker_of(const english_text::Block& b, const shown_screen::Screen& screen) {
    std::vector<Cell> cells;
    const bool current = b.item != 0 && b.item == screen.chosen;
    if (b.kind == Kind::bullet) append(cells, "\u2022 ", plain, false);
    if (b.kind == Kind::numbered)
        append(cells, std::to_string(b.number) + ". ", current ? bright : plain, current);
    return cells;
}

// The block wrapped into lines of at most `columns` cells, at blanks where it can be.
std::vector<std::vector<Cell>> wrapped(const std::vector<Cell>& marker,
                                       const std::vector<Cell>& words, int columns) {
    std::vector<std::vector<Cell>> lines{marker};
    const std::size_t indent = marker.size();
    const auto width = static_cast<std::size_t>(std::max(columns, static_cast<int>(indent) + 1));
    std::size_t i = 0;
    while (i < words.size()) {
        if (words[i].u == U' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < words.size() && words[end].u != U' ') ++end;
        std::vector<Cell>* line = &lines.back();
        const bool first = line->size() == indent;
        if (line->size() + (first ? 0 : 1) + (end - i) > width && !first) {
            lines.emplace_back(indent, Cell{});
            line = &lines.back();
        } else if (!first) {
            line->push_back(Cell{});
        }
        // A word longer than a line is cut where the line ends.
        const std::size_t room = width - line->size();
        const std::size_t take = std::min(end - i, room);
        line->insert(line->end(), words.begin() + static_cast<long>(i),
                     words.begin() + static_cast<long>(i + take));
        i += take;
        if (i < end) lines.emplace_back(indent, Cell{});
    }
    return lines;
}

// A stretch's caption in lines of at most `columns` cells: "Now:" and the English, the
// Ukrainian below it, both hanging after the word.
std::vector<std::vector<Cell>> caption_lines(const flow_stretch::Stretch& s, int columns) {
    const std::vector<Cell> now = cells_of("Now: ", bright, true);
    std::vector<std::vector<Cell>> lines = wrapped(now, cells_of(s.en, bright, false), columns);
    std::vector<std::vector<Cell>> below =
        wrapped(std::vector<Cell>(now.size()), cells_of(s.uk, ukrainian, false), columns);
    lines.insert(lines.end(), std::make_move_iterator(below.begin()),
                 std::make_move_iterator(below.end()));
    return lines;
}

// The gap above a block, in lines: more above a heading, little between a list's items.
double gap_above(Kind kind) {
    switch (kind) {
    case Kind::heading:
    case Kind::subheading:
        return 0.75;
    case Kind::paragraph:
        return 0.4;
    case Kind::bullet:
    case Kind::numbered:
        return 0.2;
    case Kind::note:
        return 1.2;
    }
    return 0.4;
}

const english_text::Screen* words_for(shown_screen::Kind kind) {
    const std::string_view name = shown_screen::name(kind);
    const auto* s =
        std::find_if(std::begin(english_text::screens), std::end(english_text::screens),
                     [&](const english_text::Screen& each) { return name == each.name; });
    return s == std::end(english_text::screens) ? nullptr : s;
}

// The screen's words laid out in lines of `columns` cells of the font, the caption of the
// stretch under way above them, the note below them.
Text laid_out(const shown_screen::Screen& screen, const flow_stretch::Stretch* now,
              const panel_text::Font& font, int columns) {
    Text text;
    const int line = font.line_height();
    double y = 0;
    if (now) {
        // As many lines as the round's longest caption takes: the words below stay where they
        // are, in letters of one size, as the stretches go by.
        std::size_t most = 0;
        for (const flow_stretch::Stretch& s : flow_stretch::all)
            most = std::max(most, caption_lines(s, columns).size());
        std::vector<std::vector<Cell>> lines = caption_lines(*now, columns);
        for (auto& cells : lines) {
            text.lines.push_back({static_cast<int>(y), std::move(cells)});
            y += line;
        }
        y += static_cast<double>(most - lines.size()) * line;
    }
    const auto add = [&](const english_text::Block& b) {
        if (b.when_chosen && screen.chosen == 0) return;
        if (!text.lines.empty()) y += gap_above(b.kind) * line;
        for (auto& cells : wrapped(marker_of(b, screen), words_of(b, screen), columns)) {
            text.lines.push_back({static_cast<int>(y), std::move(cells)});
            y += line;
        }
    };
    if (const english_text::Screen* s = words_for(screen.kind))
        for (int k = s->first_block; k < s->first_block + s->blocks; ++k)
            add(english_text::blocks[k]);
    add(english_text::blocks[english_text::note_block]);
    text.height = static_cast<int>(y);
    return text;
}

struct Choice {
    panel_text::Font font;
    int columns = 1;
    Text text;
    bool fits = false;
};

// The largest font whose lines are no taller than `tallest` and with which the words fit in
// width x height less the padding, or the smallest when none does.
Choice largest_fitting(const shown_screen::Screen& screen, const flow_stretch::Stretch* now,
                       int width, int height, int tallest) {
    const std::vector<panel_text::Font>& fonts = panel_text::fonts();
    for (auto f = fonts.rbegin(); f != fonts.rend(); ++f) {
        if (f->line_height() > tallest && f != fonts.rend() - 1) continue;
        const int columns =
            std::clamp((width - 2 * f->cell_width()) / f->cell_width(), 1, most_columns);
        if (columns < least_columns && f != fonts.rend() - 1) continue;
        Text text = laid_out(screen, now, *f, columns);
        if (text.height + f->line_height() <= height) return {*f, columns, std::move(text), true};
        if (f == fonts.rend() - 1) return {*f, columns, std::move(text), false};
    }
    return {};
}

// The text into the panel's pixels, from `left`, `top`; lines that do not fit are left out,
// the last one shown then an ellipsis.
void draw(render::Image& into, const Choice& c, int left, int top, int bottom) {
    const int line = c.font.line_height();
    for (std::size_t k = 0; k < c.text.lines.size(); ++k) {
        const Line& l = c.text.lines[k];
        const bool last_fitting =
            k + 1 < c.text.lines.size() && top + c.text.lines[k + 1].y + line > bottom;
        if (top + l.y + line > bottom) break;
        if (last_fitting) {
            panel_text::draw(into, c.font, false, left, top + l.y, U"\u2026", quiet);
            break;
        }
        int x = left;
        for (const Cell& cell : l.cells) {
            panel_text::draw(into, c.font, cell.bold, x, top + l.y, std::u32string_view(&cell.u, 1),
                             cell.colour);
            x += c.font.cell_width();
        }
    }
}

} // namespace

Place place(int width, int height) {
    const scaler::Box full = scaler::letterbox(width, height);
    const int room = width - full.w;
    if (room * 6 < width) return {full, false, 0};
    const int panel = std::max(room, width * 2 / 5);
    return {scaler::letterbox(width - panel, height), true, panel};
}

bool Panel::show(const shown_screen::Screen& screen, const flow_stretch::Stretch* now, int width,
                 int height) {
    if (screen.kind != shown_screen::Kind::diagram) now = nullptr;
    if (screen == screen_ && now == now_ && width == width_ && height == height_) return false;
    screen_ = screen;
    now_ = now;
    width_ = width;
    height_ = height;
    const Place where = place(width, height);
    const int tallest = std::max(height / lines_in_height, 1);
    Choice c;
    int drawn_height = 0; // of the box, from its top: the rest is as its last row
    if (where.beside) {
        box_ = {width - where.panel_width, 0, where.panel_width, height};
        c = largest_fitting(screen, now, box_.w, box_.h, tallest);
        drawn_height = std::min(c.text.height + 2 * c.font.line_height(), box_.h);
    } else {
        // Over the picture, with a margin of it around, as wide and as high as its words.
        const int margin = where.view.w / 24;
        const int room = std::max(where.view.h - 2 * margin, 1);
        c = largest_fitting(screen, now, std::max(where.view.w - 2 * margin, 1), room, tallest);
        const int w = std::min(where.view.w - 2 * margin, (c.columns + 2) * c.font.cell_width());
        const int h = std::min(c.text.height + c.font.line_height(), room);
        box_ = {where.view.x + (where.view.w - w) / 2, where.view.y + (where.view.h - h) / 2,
                std::max(w, 1), h};
        drawn_height = box_.h;
    }
    pixels_ = {box_.w, drawn_height,
               std::vector<std::uint32_t>(static_cast<std::size_t>(box_.w) *
                                              static_cast<std::size_t>(drawn_height),
                                          background)};
    if (where.beside) {
        panel_text::fill(pixels_, 0, 0, 1, drawn_height, rule);
    } else {
        panel_text::fill(pixels_, 0, 0, box_.w, 1, rule);
        panel_text::fill(pixels_, 0, box_.h - 1, box_.w, 1, rule);
        panel_text::fill(pixels_, 0, 0, 1, box_.h, rule);
        panel_text::fill(pixels_, box_.w - 1, 0, 1, box_.h, rule);
    }
    const int pad_x = c.font.cell_width(), pad_y = c.font.line_height() / 2;
    draw(pixels_, c, pad_x, pad_y, std::min(box_.h, drawn_height) - pad_y);
    return true;
}

} // namespace english_panel
