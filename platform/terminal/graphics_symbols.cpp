// The picture as symbols: each cell in quarters, half blocks and quadrants chosen by libchafa
// (once for each look of a cell: the animation shows the same few again and again), and
// compared with the cells last sent. Each quarter takes, of the pixels it covers, the one
// whose colour is the rarest in its cell: a line of one pixel, a tenth of a cell, keeps its
// colour and shows as a quarter's width, where a mean would fade it into the background, and
// every cell keeps the picture's own colours.
#include "terminal/graphics_symbols.h"

#include "cp866.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <unordered_map>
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

// A cell's colours in its four quarters: top left, top right, bottom left, bottom right.
using Quarters = std::array<std::uint32_t, 4>;

struct QuartersHash {
    std::size_t operator()(const Quarters& q) const {
        const std::uint64_t h = std::accumulate(
            q.begin(), q.end(), std::uint64_t{14695981039346656037u},
            [](std::uint64_t a, std::uint32_t c) { return (a ^ c) * 1099511628211u; });
        return static_cast<std::size_t>(h);
    }
};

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
    // Canvases of 1, 2, 4 ... 64 cells in a row: a new one prepares its symbols anew, which
    // costs more than choosing a few cells.
    std::array<ChafaCanvas*, 7> canvases{};
    std::vector<Cell> sent; // placement.columns x placement.rows
    std::unordered_map<Quarters, Cell, QuartersHash> chosen;
    std::vector<Quarters> quarters, unknown;
    std::vector<std::uint8_t> rgba;

    // Each quarter of each of the box's cells, row by row: of the pixels the quarter covers,
    // the one whose colour is the rarest in the cell.
    void split(const Box& box, const render::Image& picture) {
        quarters.clear();
        std::vector<std::pair<std::uint32_t, int>> counts;
        const auto count_of = [&](std::uint32_t c) {
            for (const auto& [colour, n] : counts)
                if (colour == c) return n;
            return 0;
        };
        const auto pixel = [&](int x, int y) {
            return picture.rgb[static_cast<std::size_t>(y) * picture_width + x];
        };
        // The pixels under the half of a cell from dot d of an axis.
        const auto half = [](const Spans& s, int d) {
            return std::pair{s.from[d], s.from[d + dots / 2 - 1] + s.count[d + dots / 2 - 1]};
        };
        for (int cy = box.top; cy <= box.bottom; ++cy) {
            for (int cx = box.left; cx <= box.right; ++cx) {
                const std::pair<int, int> xs[2] = {half(across, cx * dots),
                                                   half(across, cx * dots + dots / 2)};
                const std::pair<int, int> ys[2] = {half(down, cy * dots),
                                                   half(down, cy * dots + dots / 2)};
                counts.clear();
                for (int y = ys[0].first; y < ys[1].second; ++y)
                    for (int x = xs[0].first; x < xs[1].second; ++x) {
                        const std::uint32_t c = pixel(x, y);
                        bool found = false;
                        for (auto& [colour, n] : counts)
                            if (colour == c) ++n, found = true;
                        if (!found) counts.push_back({c, 1});
                    }
                Quarters q{};
                for (int i = 0; i < 4; ++i) {
                    int least = -1;
                    for (int y = ys[i / 2].first; y < ys[i / 2].second; ++y)
                        for (int x = xs[i % 2].first; x < xs[i % 2].second; ++x)
                            if (const int n = count_of(pixel(x, y)); least < 0 || n < least)
                                q[i] = pixel(x, y), least = n;
                }
                quarters.push_back(q);
            }
        }
    }

    // The cell as libchafa chose it, in one form for each look: a full block as a space of its
    // colour, and no foreground for a space. Colours past top are libchafa's transparent ones.
    static Cell cell_at(ChafaCanvas* canvas, int x, int top, int black) {
        Cell c{chafa_canvas_get_char_at(canvas, x, 0), -1, -1};
        chafa_canvas_get_raw_colors_at(canvas, x, 0, &c.fg, &c.bg);
        if (c.fg < 0 || c.fg > top) c.fg = -1;
        if (c.bg < 0 || c.bg > top) c.bg = -1;
        if (c.ch == U'\u2588' && c.fg >= 0) c = {U' ', -1, c.fg};
        if (c.bg < 0) c.bg = c.ch == U' ' || c.fg < 0 ? black : c.fg;
        if (c.ch == U' ' || c.fg < 0) c = {U' ', -1, c.bg};
        return c;
    }

    // libchafa's choice for each look not chosen before, up to 64 in a row at a time.
    void choose_unknown(int black) {
        if (chosen.size() > 65536) chosen.clear(); // not the animation's looks: start again
        unknown.clear();
        for (const Quarters& q : quarters)
            if (chosen.try_emplace(q).second) unknown.push_back(q);
        const int top = terminal.colours == Colours::truecolor ? 0xFFFFFF : 255;
        for (std::size_t at = 0; at < unknown.size();) {
            int k = 6;
            while ((std::size_t{1} << k) > unknown.size() - at) --k;
            const int n = 1 << k;
            rgba.resize(static_cast<std::size_t>(n) * dots * dots * 4);
            for (int y = 0; y < dots; ++y)
                for (int x = 0; x < n * dots; ++x) {
                    const std::uint32_t c =
                        unknown[at + x / dots][(y * 2 / dots) * 2 + (x % dots) * 2 / dots];
                    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n * dots + x) * 4];
                    p[0] = static_cast<std::uint8_t>(c >> 16);
                    p[1] = static_cast<std::uint8_t>(c >> 8);
                    p[2] = static_cast<std::uint8_t>(c);
                    p[3] = 0xFF;
                }
            ChafaCanvas*& canvas = canvases[static_cast<std::size_t>(k)];
            if (!canvas) {
                chafa_canvas_config_set_geometry(config, n, 1);
                canvas = chafa_canvas_new(config);
            }
            chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                         n * dots, dots, n * dots * 4);
            for (int i = 0; i < n; ++i) chosen[unknown[at + i]] = cell_at(canvas, i, top, black);
            at += static_cast<std::size_t>(n);
        }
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
    // A row of a few cells is over before a thread of libchafa's pool would start on it.
    chafa_set_n_threads(1);
    s.config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(s.config, canvas_mode(terminal.colours));
    chafa_canvas_config_set_dither_mode(s.config, CHAFA_DITHER_MODE_NONE);
    // Its contrast stretch looks at the whole of what it is given: a cell chosen among others
    // would come out unlike the same cell chosen among the rest.
    chafa_canvas_config_set_preprocessing_enabled(s.config, FALSE);
    chafa_canvas_config_set_color_space(s.config, CHAFA_COLOR_SPACE_RGB);
    // Halves and quadrants, in symbols most fonts have: each quarter of a cell one of its two
    // colours, as split.
    ChafaSymbolMap* map = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                          CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
    chafa_canvas_config_set_symbol_map(s.config, map);
    chafa_symbol_map_unref(map);
}

Symbols::~Symbols() {
    for (ChafaCanvas* canvas : state_->canvases)
        if (canvas) chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(state_->config);
}

void Symbols::draw(const Box& box, const render::Image& picture, Pen& pen, std::string& out) {
    State& s = *state_;
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    s.split(box, picture);
    s.choose_unknown(pen.black());
    for (int y = 0; y < h; ++y) {
        int at = -1; // the column the cursor is at, when on this row
        for (int x = 0; x < w; ++x) {
            const Cell& c = s.chosen[s.quarters[static_cast<std::size_t>(y) * w + x]];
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
            cp866::append_utf8(out, c.ch);
            at = column + 1;
            sent = c;
        }
    }
}

void Symbols::forget(const Box& box) {
    State& s = *state_;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, s.placement.rows - 1); ++y)
        for (int x = std::max(box.left, 0); x <= std::min(box.right, s.placement.columns - 1); ++x)
            s.sent[static_cast<std::size_t>(y) * s.placement.columns + x] = {};
}

} // namespace terminal_graphics
