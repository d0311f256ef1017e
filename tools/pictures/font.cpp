// The small font of the pictures, 5 x 7 pixels a glyph, and the writing of text with it.
#include "font.h"

#include "raster.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pictures {

namespace {

// A 5 x 7 bitmap font for the digits and the few capitals the pictures use. The Latin capitals
// A, E and C share their shapes with the Cyrillic А, Е and С of the title АЕС.
constexpr std::string_view kFontCharacters = "0123456789ACEG";

// Rows of each glyph, top first; bit 4 is the leftmost column.
constexpr std::array<std::array<std::uint8_t, 7>, kFontCharacters.size()> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
}};

// The rows of a character's glyph; a character not in the font, the blank among them, is empty.
std::array<std::uint8_t, 7> glyph_rows(char c) {
    const std::size_t at = kFontCharacters.find(c);
    return at == std::string_view::npos ? std::array<std::uint8_t, 7>{} : kGlyphs[at];
}

} // namespace

void text(Canvas& canvas, Point at, const std::string& letters, Colour colour, int scale) {
    for (const char c : letters) {
        const auto rows = glyph_rows(c);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (!(rows[static_cast<std::size_t>(row)] & (0x10 >> column))) continue;
                const Point corner{at.x + column * scale, at.y + row * scale};
                fill_rectangle(canvas, corner, {corner.x + scale - 1, corner.y + scale - 1},
                               colour);
            }
        at.x += 6 * scale;
    }
}

} // namespace pictures
