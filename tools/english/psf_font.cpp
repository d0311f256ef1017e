// Reading PSF fonts: a header, the glyphs, then for each glyph the code points it draws
// (PSF 1: 16-bit, 0xFFFF ending a glyph's list; PSF 2: UTF-8, 0xFF ending it), where a
// sequence (0xFFFE in PSF 1, 0xFE in PSF 2) starts combinations that no text here needs; and
// the glyphs of the code points a header needs written out as its tables.
#include "psf_font.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

namespace psf_font {
namespace {

// Decodes a gzipped PSF font into a Font and prints chosen glyphs of several fonts as C++
// constants. read takes the glyph count, size and position from whichever of the two headers
// matches, copies the bitmaps, then walks the mapping table that follows them. tables calls read
// for each path and writes the glyph bytes in the order of the used code points, so one index
// serves every face. Failures return false with a reason in why, and tables sets text only after
// all fonts have succeeded.
bool read_gzip(const std::string& path, std::vector<unsigned char>& data) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char chunk[4096];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
    gzclose(f);
    return n == 0;
}

std::uint32_t word(const std::vector<unsigned char>& d, std::size_t at) {
    // Lowest byte first: 72 B5 4A 86 gives 0x864AB572. The top byte is widened before its shift,
    // because as an int it could run into the sign bit. The caller must have checked that four
    // bytes exist at this position.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// One code point of UTF-8 at d[at], moving at past it; 0xFFFD for a bad one.
char32_t utf8(const std::vector<unsigned char>& d, std::size_t& at) {
    const unsigned char c = d[at++];
    // How many continuation bytes follow; -1 marks a byte from 0x80 to 0xBF, which cannot start a
    // character.
    const int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. So
    // E2 96 BA starts as 2, becomes 0x96, then 0x25BA.
    char32_t u = more == 0 ? c : c & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        // The offending byte is not consumed, so an 0xFF standing here still ends the glyph's list
        // in read.
        if (at >= d.size() || (d[at] & 0xC0) != 0x80) return 0xFFFD;
        u = u << 6 | (d[at++] & 0x3F);
    }
    return u;
}

} // namespace

bool read(const std::string& path, Font& font, std::string& why) {
    std::vector<unsigned char> d;
    if (!read_gzip(path, d)) {
        why = "cannot read it as a gzip file";
        return false;
    }
    std::size_t glyphs_at = 0, count = 0;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        if (!(d[2] & 2)) {
            why = "no Unicode table";
            return false;
        }
        count = (d[2] & 1) ? 512 : 256;
        font.width = 8;
        font.height = d[3];
        glyphs_at = 4;
    } else if (d.size() >= 32 && word(d, 0) == 0x864AB572) {
        if (!(word(d, 12) & 1)) {
            why = "no Unicode table";
            return false;
        }
        psf2 = true;
        glyphs_at = word(d, 8);
        count = word(d, 16);
        font.height = static_cast<int>(word(d, 24));
        font.width = static_cast<int>(word(d, 28));
        // Rows are padded to whole bytes, so a 12 x 24 glyph must take 2 * 24 = 48 bytes; the
        // slicing in tables relies on that layout.
        if (word(d, 20) != static_cast<std::uint32_t>((font.width + 7) / 8 * font.height)) {
            why = "glyphs of an unexpected size";
            return false;
        }
    } else {
        why = "not a PSF font";
        return false;
    }
    font.row_bytes = (font.width + 7) / 8;
    const std::size_t glyph_bytes = static_cast<std::size_t>(font.row_bytes * font.height);
    // Both the end of the bitmaps and the start of the mapping table: 256 glyphs of 8 x 16 in PSF
    // 1 give 4 + 4096 = 4100.
    std::size_t at = glyphs_at + count * glyph_bytes;
    if (font.width <= 0 || font.height <= 0 || d.size() < at) {
        why = "cut short";
        return false;
    }
    font.glyphs.assign(d.begin() + static_cast<long>(glyphs_at), d.begin() + static_cast<long>(at));
    for (std::size_t glyph = 0; glyph < count && at < d.size(); ++glyph) {
        // Once set, it holds until the list ends, so everything after the first sequence mark is
        // dropped for this glyph alone.
        bool in_sequence = false;
        while (at < d.size()) {
            char32_t u = 0;
            if (psf2) {
                // Neither 0xFF nor 0xFE can occur in UTF-8, so both marks are tested before
                // decoding.
                if (d[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (d[at] == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                u = utf8(d, at);
            } else {
                if (at + 1 >= d.size()) break;
                u = d[at] | d[at + 1] << 8;
                at += 2;
                if (u == 0xFFFF) break;
                if (u == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
            }
            // emplace keeps an existing entry, so a code point listed by several glyphs stays with
            // the lowest-numbered one.
            if (!in_sequence) font.glyph_of.emplace(u, static_cast<int>(glyph));
        }
    }
    return true;
}

bool tables(const std::set<char32_t>& used, const std::vector<std::string>& paths,
            const std::string& faces_comment, std::string& text, std::string& why) {
    // The rows of faces[] gather in list while the arrays go to out, since each array must be
    // declared before the table that names it.
    std::ostringstream out, list;
    out << "// The code points drawn, in order: a glyph's index among them is its place in each "
           "face.\n"
           "inline constexpr char32_t code_points[] = {";
    int k = 0;
    for (const char32_t u : used)
        out << (k++ % 12 ? " " : "\n    ") << "0x" << std::hex << static_cast<unsigned long>(u)
            << std::dec << ",";
    out << "\n};\n\n"
           "// A face: each glyph height rows of row_bytes bytes, the leftmost dot in the high "
           "bit.\n"
           "struct Face {\n    int width, height, row_bytes;\n    const unsigned char* "
           "glyphs;\n};\n\n";
    for (std::size_t f = 0; f < paths.size(); ++f) {
        // A new Font for each path: read adds to glyph_of without clearing it, so a reused one
        // would keep the previous font's mappings.
        Font font;
        if (!read(paths[f], font, why)) {
            why = paths[f] + ": " + why;
            return false;
        }
        const std::string name = "face_" + std::to_string(f);
        out << "inline constexpr unsigned char " << name << "[] = {";
        int n = 0;
        const std::size_t bytes = static_cast<std::size_t>(font.row_bytes * font.height);
        for (const char32_t u : used) {
            const auto g = font.glyph_of.find(u);
            if (g == font.glyph_of.end()) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(u));
                why = paths[f] + " has no glyph for " + hex;
                return false;
            }
            // Glyph g starts at g * bytes, so glyph 3 of a 16-byte font starts at 48. The cast to
            // int makes the stream print a number, not a character.
            for (std::size_t b = 0; b < bytes; ++b)
                out << (n++ % 16 ? " " : "\n    ")
                    << static_cast<int>(
                           font.glyphs[static_cast<std::size_t>(g->second) * bytes + b])
                    << ",";
        }
        out << "\n};\n";
        list << "    {" << font.width << ", " << font.height << ", " << font.row_bytes << ", "
             << name << "},\n";
    }
    out << "\n// " << faces_comment << "\ninline constexpr Face faces[] = {\n"
        << list.str() << "};\n";
    text = out.str();
    return true;
}

} // namespace psf_font
