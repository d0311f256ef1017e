// A console font of Debian's (PSF 1 or 2, gzipped, with its Unicode table), read for the glyphs
// of the code points it maps.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace psf_font {

struct Font {
    int width = 0, height = 0;
    int row_bytes = 0;                 // of a glyph's row, the leftmost dot in the high bit
    std::vector<unsigned char> glyphs; // height rows a glyph
    std::map<char32_t, int> glyph_of;  // code point -> glyph
};

// The font at path; false with the reason in why when it cannot be read.
bool read(const std::string& path, Font& font, std::string& why);

// The tables of a header of glyphs, as C++: the code points `used`, in order, the Face they
// are drawn in, and for each font of `paths` its glyphs of them (face_0, face_1, ...), then all
// the faces in `faces[]`, after the comment `faces_comment`. False with why when a font cannot
// be read or lacks a glyph.
bool tables(const std::set<char32_t>& used, const std::vector<std::string>& paths,
            const std::string& faces_comment, std::string& out, std::string& why);

} // namespace psf_font
