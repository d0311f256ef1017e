// The numbers' tip: which number is under the pointer, and its words drawn.
#include "window/number_tip.h"

#include "english_text.h"
#include "window/panel_text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace number_tip {
namespace {

// The page's tooltip's colours.
constexpr std::uint32_t paper = 0xFFFFDD;
constexpr std::uint32_t edge = 0x888866;
constexpr std::uint32_t ink = 0x111111;
constexpr std::uint32_t ukrainian = 0x003366;

// The cell of a digit in pixels of the 640 x 480 screen, with its top left corner at the x, y of
// the table.
constexpr int digit_width = 10, digit_height = 14;
constexpr int lines_in_height = 40;

} // namespace

// Tests each digit's cell grown by reach on every side, the left and top edges in and the right
// and bottom ones out. With a reach of 3, a digit at 100, 50 answers for x from 97 to just under
// 113 and y from 47 to just under 67.
int at(double x, double y, double reach) {
    int found = 0;
    double best = std::numeric_limits<double>::infinity();
    for (const english_text::Number& n : english_text::numbers) {
        if (x < n.x - reach || x >= n.x + digit_width + reach || y < n.y - reach ||
            y >= n.y + digit_height + reach)
            continue;
        // Measured from the middle of the cell, so that where two grown cells overlap the nearer
        // digit wins; at equal distances the earlier in the table stays, as only a smaller
        // distance replaces it.
        const double d = std::hypot(x - n.x - digit_width / 2.0, y - n.y - digit_height / 2.0);
        if (d < best) {
            best = d;
            found = n.n;
        }
    }
    return found;
}

render::Image drawn(int n, int window_height) {
    const auto* number =
        std::find_if(std::begin(english_text::numbers), std::end(english_text::numbers),
                     [&](const english_text::Number& each) { return each.n == n; });
    // A number the table lacks gives a default picture: past this line the entry is dereferenced.
    if (number == std::end(english_text::numbers)) return {};
    // The tallest font within a fortieth of the height, the smallest when none is.
    const std::vector<panel_text::Font>& fonts = panel_text::fonts();
    // The search by halves relies on fonts() being sorted by line height. It gives the first font
    // too tall, so the one before it is the tallest that fits: in a window 720 high, the tallest
    // of at most 18 pixels.
    const auto taller =
        std::partition_point(fonts.begin(), fonts.end(), [&](const panel_text::Font& f) {
            return f.line_height() <= window_height / lines_in_height;
        });
    const panel_text::Font font = taller == fonts.begin() ? fonts.front() : *(taller - 1);
    const std::u32string digit = panel_text::code_points(std::to_string(n) + " ");
    const std::u32string uk = panel_text::code_points(number->uk);
    const std::u32string dash = panel_text::code_points(" \u2014 ");
    const std::u32string en = panel_text::code_points(number->en);
    const int cell = font.cell_width(), line = font.line_height();
    // Counted in code points, not UTF-8 bytes, since each takes one cell: Cyrillic letters and the
    // dash are several bytes long and would make the tip too wide.
    const int columns = static_cast<int>(digit.size() + uk.size() + dash.size() + en.size());
    // Half a cell is left at either side and a quarter of a line above and below. Twenty columns
    // of an 8 x 16 font make a tip of 168 x 24, its text starting at 4, 4.
    render::Image tip{(columns + 1) * cell, line + line / 2, {}};
    tip.rgb.assign(static_cast<std::size_t>(tip.width) * static_cast<std::size_t>(tip.height),
                   paper);
    panel_text::fill(tip, 0, 0, tip.width, 1, edge);
    panel_text::fill(tip, 0, tip.height - 1, tip.width, 1, edge);
    panel_text::fill(tip, 0, 0, 1, tip.height, edge);
    panel_text::fill(tip, tip.width - 1, 0, 1, tip.height, edge);
    int x = cell / 2;
    const int y = line / 4;
    panel_text::draw(tip, font, true, x, y, digit, ink);
    x += static_cast<int>(digit.size()) * cell;
    panel_text::draw(tip, font, false, x, y, uk, ukrainian);
    x += static_cast<int>(uk.size()) * cell;
    panel_text::draw(tip, font, false, x, y, dash, ink);
    x += static_cast<int>(dash.size()) * cell;
    panel_text::draw(tip, font, false, x, y, en, ink);
    return tip;
}

} // namespace number_tip
