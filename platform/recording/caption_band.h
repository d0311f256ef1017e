// A recording's caption band, below the picture: the caption of the flows' stretch under way,
// in Terminus at the recording's own size, wrapped at blanks to two lines at most.
#pragma once

#include "video/flow_stretch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace caption_band {

enum class Language { en, uk };

// The band is cells of 8 x 16 of the picture's pixels (times the scale), 80 to the width as on
// the text screen: a line of 78 of them between a cell left free at either side, and two lines
// between half a cell above and below.
inline constexpr int cell_width = 8, cell_height = 16;
inline constexpr int columns = 80;
inline constexpr int line_columns = columns - 2;
inline constexpr int most_lines = 2;
inline constexpr int rows = (most_lines + 1) * cell_height; // at scale 1

// The band's height at a scale, in the recording's pixels.
constexpr int height(int scale) {
    return rows * scale;
}

// The columns a stretch of UTF-8 text takes: one a code point.
constexpr int columns_of(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80; // not a continuation byte
    }));
}

// A line of a caption: text[from, to), the words and the single blanks between them.
struct Line {
    std::size_t from = 0, to = 0;
    int columns = 0;
};

struct Layout {
    std::array<Line, most_lines> lines{};
    int count = 0;
    bool fits = true; // false: more lines than the band holds, or a word longer than a line
};

// The caption's words, as many to a line as fit in line_columns, the lines after the last that
// fits left out.
constexpr Layout lay_out(std::string_view text) {
    Layout out;
    std::size_t at = 0;
    const auto skip_blanks = [&](std::size_t i) {
        while (i < text.size() && text[i] == ' ') ++i;
        return i;
    };
    for (at = skip_blanks(at); at < text.size();) {
        if (out.count == most_lines) {
            out.fits = false;
            return out;
        }
        Line taken{at, at, 0};
        std::size_t next = at;
        while (next < text.size()) {
            const std::size_t blank = text.find(' ', next);
            const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
            const int wide = columns_of(text.substr(taken.from, end - taken.from));
            if (wide > line_columns) {
                if (taken.to > taken.from) break; // the word goes on the next line
                out.fits = false; // a word that no line holds: cut at the band's edge
            }
            taken.to = end;
            taken.columns = wide;
            next = skip_blanks(end);
        }
        out.lines[static_cast<std::size_t>(out.count++)] = taken;
        at = next;
    }
    return out;
}

// The stretch's caption in the language.
constexpr const char* caption_of(const flow_stretch::Stretch& s, Language language) {
    return language == Language::en ? s.en : s.uk;
}

// The band at a scale, (640 x scale) x height(scale) pixels, row by row: paper, and the caption
// (none: nullptr) in ink, each line centred. The glyphs are of the largest face whose cells make
// a cell of the band in whole blocks: Terminus 16 at scale 1, 32 at 2, 24 doubled at 3, 32
// doubled at 4, and so on up.
void draw(const char* caption, int scale, std::uint32_t paper, std::uint32_t ink,
          std::vector<std::uint32_t>& band);

} // namespace caption_band
