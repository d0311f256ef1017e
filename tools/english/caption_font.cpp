// Makes the glyphs of a recording's caption band: every character of the flows' captions (the
// generated flow_stretches.h), from Debian's Terminus console fonts, one face a size, as a header.
//   mkcaptionfont FONT.h FACE.psf.gz ...
#include "flow_stretches.h"
#include "psf_font.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkcaptionfont: %s\n", what.c_str());
    std::exit(1);
}

// Every code point of UTF-8 text.
void code_points(const std::string& s, std::set<char32_t>& into) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        char32_t u = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more && i + k < s.size(); ++k) u = u << 6 | (s[i + k] & 0x3F);
        into.insert(u);
        i += static_cast<std::size_t>(more) + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: mkcaptionfont FONT.h FACE.psf.gz ...");
    // The blank always: the band lays the words out with it.
    std::set<char32_t> used{U' '};
    for (const flow_stretches::Stretch& s : flow_stretches::stretches) {
        code_points(s.en, used);
        code_points(s.uk, used);
    }
    std::ostringstream out, list;
    out << "// Made by mkcaptionfont from Debian's Terminus console fonts: the glyphs of the "
           "flows'\n"
           "// captions, for a recording's caption band.\n"
           "#pragma once\n\n"
           "namespace caption_font {\n\n"
           "// The code points drawn, in order: a glyph's index among them is its place in each "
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
    for (int f = 2; f < argc; ++f) {
        psf_font::Font font;
        std::string why;
        if (!psf_font::read(argv[f], font, why)) fail(std::string(argv[f]) + ": " + why);
        const std::string name = "face_" + std::to_string(f - 2);
        out << "inline constexpr unsigned char " << name << "[] = {";
        int n = 0;
        const std::size_t bytes = static_cast<std::size_t>(font.row_bytes * font.height);
        for (const char32_t u : used) {
            const auto g = font.glyph_of.find(u);
            if (g == font.glyph_of.end()) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(u));
                fail(std::string(argv[f]) + " has no glyph for " + hex);
            }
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
    out << "\n// In the order the build named them.\n"
           "inline constexpr Face faces[] = {\n"
        << list.str() << "};\n\n} // namespace caption_font\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file.flush()) fail(std::string(argv[1]) + ": cannot write it");
    return 0;
}
