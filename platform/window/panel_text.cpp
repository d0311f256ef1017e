// The panel's glyphs drawn into a picture.
#include "window/panel_text.h"

#include "cp866.h"
#include "panel_font.h"

#include <algorithm>
#include <iterator>

namespace panel_text {
namespace {

// The faces come in pairs, the regular one of a size at 2 * size and the bold one right after it.
constexpr int sizes = static_cast<int>(std::size(panel_font::faces)) / 2;
constexpr int largest_scale = 3;

const panel_font::Face& face(const Font& f, bool bold) {
    return panel_font::faces[static_cast<std::size_t>(2 * f.size + (bold ? 1 : 0))];
}

// The glyph's place in the faces, or that of ?.
std::size_t glyph_of(char32_t u) {
    // The code points must be in ascending order for this search, and the glyphs of every face in
    // the same order, as the index found here is used for them all.
    const auto* begin = std::begin(panel_font::code_points);
    const auto* end = std::end(panel_font::code_points);
    const auto* at = std::lower_bound(begin, end, u);
    if (at == end || *at != u) at = std::lower_bound(begin, end, U'?');
    return static_cast<std::size_t>(at - begin);
}

} // namespace

// Taken from the regular face, while draw() steps by the width of the face it draws with: a text
// measured with this fits in bold only if both faces of a size are equally wide.
int Font::cell_width() const {
    return panel_font::faces[static_cast<std::size_t>(2 * size)].width * scale;
}

int Font::line_height() const {
    return panel_font::faces[static_cast<std::size_t>(2 * size)].height * scale;
}

// Built at the first call and kept until the program ends, so the reference stays valid.
const std::vector<Font>& fonts() {
    static const std::vector<Font> all = [] {
        std::vector<Font> f;
        for (int scale = 1; scale <= largest_scale; ++scale)
            for (int size = 0; size < sizes; ++size) {
                const Font font{size, scale};
                // True when no font kept so far has the same line height. Smaller scales are tried
                // first, so a 32 pixel size at scale 1 would keep out a 16 pixel one at scale 2.
                const bool taller_than_all = std::none_of(f.begin(), f.end(), [&](const Font& g) {
                    return g.line_height() == font.line_height();
                });
                if (taller_than_all) f.push_back(font);
            }
        // The fonts were gathered scale by scale, so their heights start low again with each
        // scale; callers that search by height need them in one rising order.
        std::stable_sort(f.begin(), f.end(), [](const Font& a, const Font& b) {
            return a.line_height() < b.line_height();
        });
        return f;
    }();
    return all;
}

std::u32string code_points(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) out += cp866::next_utf8(utf8, i);
    return out;
}

void draw(render::Image& into, const Font& font, bool bold, int x, int y, std::u32string_view text,
          std::uint32_t colour) {
    const panel_font::Face& f = face(font, bold);
    const int s = font.scale;
    for (const char32_t u : text) {
        const unsigned char* glyph =
            f.glyphs + glyph_of(u) * static_cast<std::size_t>(f.row_bytes * f.height);
        for (int row = 0; row < f.height; ++row)
            for (int col = 0; col < f.width; ++col) {
                // The leftmost dot is the highest bit of a row's first byte: column 10 is bit 0x20
                // of the second byte.
                if (!(glyph[row * f.row_bytes + col / 8] & (0x80 >> (col % 8)))) continue;
                fill(into, x + col * s, y + row * s, s, s, colour);
            }
        x += f.width * s;
    }
}

void fill(render::Image& into, int x, int y, int w, int h, std::uint32_t colour) {
    const int left = std::max(x, 0), right = std::min(x + w, into.width);
    const int top = std::max(y, 0), bottom = std::min(y + h, into.height);
    for (int row = top; row < bottom; ++row) {
        auto* line =
            into.rgb.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(into.width);
        // A rectangle wholly off the picture can end before it starts: x -20 and w 8 give left 0
        // and right -12. The larger of the two as the end makes that an empty range.
        std::fill(line + left, line + std::max(left, right), colour);
    }
}

} // namespace panel_text
