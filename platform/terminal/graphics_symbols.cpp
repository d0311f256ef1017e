// The picture as symbols: the box's cells resampled into 8 x 8 dots each, chosen by libchafa,
// and compared with the cells last sent. Each dot takes, of the pixels it overlaps, the one
// whose colour is the rarest in its cell: a line thinner than a dot keeps its colour where a
// mean would fade it into the background, and every dot keeps one of the picture's colours.
#include "terminal/graphics_symbols.h"

#include <chafa.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace terminal_graphics {

namespace {

// A cell as sent: its symbol and colours (24-bit or a pen of the 256 or 16); ch 0 when what the
// terminal shows there is not known.
struct Cell {
    char32_t ch = 0;
    int fg = -1, bg = -1;
    bool operator==(const Cell&) const = default;
};

// The pixels each dot of one axis overlaps: dot d covers [d * along, (d + 1) * along) and
// pixel x [x * size, (x + 1) * size), in 1 / size of a pixel.
struct Spans {
    std::vector<int> from, count;
};

Spans spans(int along, int size) {
    Spans s;
    s.from.resize(size);
    s.count.resize(size);
    for (int d = 0; d < size; ++d) {
        const long long lo = static_cast<long long>(d) * along, hi = lo + along;
        s.from[d] = static_cast<int>(lo / size);
        s.count[d] =
            static_cast<int>(std::min<long long>((hi + size - 1) / size, along)) - s.from[d];
    }
    return s;
}

void put_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

ChafaCanvasMode canvas_mode(Colours c) {
    switch (c) {
    case Colours::truecolor:
        return CHAFA_CANVAS_MODE_TRUECOLOR;
    case Colours::c256:
        return CHAFA_CANVAS_MODE_INDEXED_240; // the 16 first are the terminal's own to change
    case Colours::c16:
        break;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

} // namespace

struct Symbols::State {
    Terminal terminal;
    Placement placement;
    Spans across, down;
    ChafaCanvasConfig* config = nullptr;
    std::vector<Cell> sent; // placement.columns x placement.rows
    std::vector<std::uint8_t> rgba;

    // The box's dots, row by row, as RGBA: each the rarest in its cell of the pixels it
    // overlaps.
    void pick(const Box& box, const render::Image& picture) {
        const int w = (box.right - box.left + 1) * dots, h = (box.bottom - box.top + 1) * dots;
        rgba.resize(static_cast<std::size_t>(w) * h * 4);
        std::vector<std::pair<std::uint32_t, int>> counts;
        const auto count_of = [&](std::uint32_t c) {
            for (const auto& [colour, n] : counts)
                if (colour == c) return n;
            return 0;
        };
        for (int cy = box.top; cy <= box.bottom; ++cy) {
            for (int cx = box.left; cx <= box.right; ++cx) {
                counts.clear();
                const int px0 = across.from[cx * dots], py0 = down.from[cy * dots];
                const int px1 =
                    across.from[cx * dots + dots - 1] + across.count[cx * dots + dots - 1];
                const int py1 = down.from[cy * dots + dots - 1] + down.count[cy * dots + dots - 1];
                for (int y = py0; y < py1; ++y)
                    for (int x = px0; x < px1; ++x) {
                        const std::uint32_t c =
                            picture.rgb[static_cast<std::size_t>(y) * picture_width + x];
                        bool found = false;
                        for (auto& [colour, n] : counts)
                            if (colour == c) ++n, found = true;
                        if (!found) counts.push_back({c, 1});
                    }
                for (int dy = cy * dots; dy < cy * dots + dots; ++dy) {
                    std::uint8_t* out = &rgba[(static_cast<std::size_t>(dy - box.top * dots) * w +
                                               (cx - box.left) * dots) *
                                              4];
                    for (int dx = cx * dots; dx < cx * dots + dots; ++dx) {
                        std::uint32_t best = 0;
                        int best_n = -1;
                        for (int j = 0; j < down.count[dy]; ++j)
                            for (int i = 0; i < across.count[dx]; ++i) {
                                const std::uint32_t c =
                                    picture.rgb[static_cast<std::size_t>(down.from[dy] + j) *
                                                    picture_width +
                                                across.from[dx] + i];
                                const int n = count_of(c);
                                if (best_n < 0 || n < best_n) best = c, best_n = n;
                            }
                        *out++ = static_cast<std::uint8_t>(best >> 16);
                        *out++ = static_cast<std::uint8_t>(best >> 8);
                        *out++ = static_cast<std::uint8_t>(best);
                        *out++ = 0xFF;
                    }
                }
            }
        }
    }

    // The cell as libchafa chose it, in one form for each look: a full block as a space of its
    // colour, and no foreground for a space.
    // Colours past top are libchafa's transparent ones.
    static Cell cell_at(ChafaCanvas* canvas, int x, int y, int top, int black) {
        Cell c{chafa_canvas_get_char_at(canvas, x, y), -1, -1};
        chafa_canvas_get_raw_colors_at(canvas, x, y, &c.fg, &c.bg);
        if (c.fg < 0 || c.fg > top) c.fg = -1;
        if (c.bg < 0 || c.bg > top) c.bg = -1;
        if (c.ch == U'\u2588' && c.fg >= 0) c = {U' ', -1, c.fg};
        if (c.bg < 0) c.bg = c.ch == U' ' || c.fg < 0 ? black : c.fg;
        if (c.ch == U' ' || c.fg < 0) c = {U' ', -1, c.bg};
        return c;
    }
};

Symbols::Symbols(const Terminal& terminal, const Placement& placement)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.terminal = terminal;
    s.placement = placement;
    s.across = spans(picture_width, placement.width);
    s.down = spans(picture_height, placement.height);
    s.sent.resize(static_cast<std::size_t>(placement.columns) * placement.rows);
    s.config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(s.config, canvas_mode(terminal.colours));
    chafa_canvas_config_set_dither_mode(s.config, CHAFA_DITHER_MODE_NONE);
    // Its contrast stretch looks at the whole of what it is given: a box drawn alone would
    // come out unlike the same cells drawn with the rest.
    chafa_canvas_config_set_preprocessing_enabled(s.config, FALSE);
    chafa_canvas_config_set_color_space(s.config, CHAFA_COLOR_SPACE_RGB);
    // Blocks, halves and quadrants: a line drawing's edges, in symbols every font has.
    ChafaSymbolMap* map = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                          CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                          CHAFA_SYMBOL_TAG_QUAD));
    chafa_canvas_config_set_symbol_map(s.config, map);
    chafa_symbol_map_unref(map);
}

Symbols::~Symbols() {
    chafa_canvas_config_unref(state_->config);
}

void Symbols::draw(const Box& box, const render::Image& picture, Pen& pen, std::string& out) {
    State& s = *state_;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    s.pick(box, picture);
    chafa_canvas_config_set_geometry(s.config, w, h);
    ChafaCanvas* canvas = chafa_canvas_new(s.config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, s.rgba.data(), w * dots,
                                 h * dots, w * dots * 4);
    const int black = pen.black();
    const int top = s.terminal.colours == Colours::truecolor ? 0xFFFFFF : 255;
    for (int y = 0; y < h; ++y) {
        int at = -1; // the column the cursor is at, when on this row
        for (int x = 0; x < w; ++x) {
            const Cell c = State::cell_at(canvas, x, y, top, black);
            Cell& sent =
                s.sent[static_cast<std::size_t>(box.top + y) * s.placement.columns + box.left + x];
            if (c == sent) continue;
            const int column = s.placement.column + box.left + x;
            if (at < 0) {
                move_to(s.placement.row + box.top + y, column, out);
            } else if (at < column) {
                out += "\x1b[";
                if (column - at > 1) out += std::to_string(column - at);
                out += 'C';
            }
            pen.set(c.fg, c.bg, out);
            put_utf8(c.ch, out);
            at = column + 1;
            sent = c;
        }
    }
    chafa_canvas_unref(canvas);
}

} // namespace terminal_graphics
