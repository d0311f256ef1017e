// Drawing the caption band: each line's glyphs from the captions' own font (caption_font.h,
// made by mkcaptionfont), blown up in whole blocks to the band's cells.
#include "recording/caption_band.h"

#include "caption_font.h"
#include "pc/machine.h"

#include <algorithm>

namespace caption_band {
namespace {

// Every caption the band may show fits it: a caption made longer fails the build here.
constexpr bool every_caption_fits() {
    return std::all_of(flow_stretch::all.begin(), flow_stretch::all.end(), [](const auto& s) {
        return lay_out(caption_of(s, Language::en)).fits &&
               lay_out(caption_of(s, Language::uk)).fits;
    });
}
static_assert(every_caption_fits(), "a flow's caption takes more than the band's two lines");

// The largest face whose glyphs make the band's cell at the scale in whole blocks; Terminus 16
// makes any.
const caption_font::Face& face_at(int scale) {
    const auto whole_width = [scale](const caption_font::Face& f) {
        const bool whole = cell_width * scale % f.width == 0 &&
                           cell_height * scale % f.height == 0 &&
                           cell_width * scale / f.width == cell_height * scale / f.height;
        return whole ? f.width : 0;
    };
    return *std::max_element(
        std::begin(caption_font::faces), std::end(caption_font::faces),
        [&](const auto& a, const auto& b) { return whole_width(a) < whole_width(b); });
}

// The glyph of a code point: its place in each face, or -1 for one the captions never use.
int glyph_of(char32_t u) {
    const auto* end = std::end(caption_font::code_points);
    const auto* at = std::lower_bound(std::begin(caption_font::code_points), end, u);
    return at != end && *at == u ? static_cast<int>(at - std::begin(caption_font::code_points))
                                 : -1;
}

// The code point of UTF-8 text at text[i], i moved past it.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    const int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t u = more == 0 ? c : c & (0x3F >> more);
    for (int k = 0; k < more && i < text.size(); ++k)
        u = u << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return u;
}

} // namespace

void draw(const char* caption, int scale, std::uint32_t paper, std::uint32_t ink,
          std::vector<std::uint32_t>& band) {
    const int width = vga::width * scale;
    band.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height(scale)), paper);
    if (!caption) return;
    const std::string_view text(caption);
    const Layout layout = lay_out(text);
    const caption_font::Face& face = face_at(scale);
    const int block = cell_width * scale / face.width;
    const int cell_w = cell_width * scale, cell_h = cell_height * scale;
    for (int n = 0; n < layout.count; ++n) {
        const Line& line = layout.lines[static_cast<std::size_t>(n)];
        // One line in the middle of the band; two with half a cell above and below.
        const int top = layout.count == 1 ? cell_h : cell_h / 2 + n * cell_h;
        int left = (columns - line.columns) * cell_w / 2;
        for (std::size_t i = line.from; i < line.to; left += cell_w) {
            const int g = glyph_of(next_code_point(text, i));
            if (g < 0) continue;
            const unsigned char* glyph =
                face.glyphs + static_cast<std::ptrdiff_t>(g) * face.row_bytes * face.height;
            for (int gy = 0; gy < face.height; ++gy)
                for (int gx = 0; gx < face.width; ++gx) {
                    if (!(glyph[gy * face.row_bytes + gx / 8] & (0x80 >> gx % 8))) continue;
                    const int x0 = left + gx * block, y0 = top + gy * block;
                    for (int y = y0; y < y0 + block; ++y)
                        for (int x = std::max(x0, 0); x < std::min(x0 + block, width); ++x)
                            band[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)] = ink;
                }
        }
    }
}

} // namespace caption_band
