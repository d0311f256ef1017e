// Makes the glyphs of a recording's caption band: every character of the flows' captions (the
// generated flow_stretches.h), from Debian's Terminus console fonts, one face a size, as a header.
//   mkcaptionfont FONT.h FACE.psf.gz ...
#include "flow_stretches.h"
#include "header_text.h"
#include "psf_font.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkcaptionfont: %s\n", what.c_str());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: mkcaptionfont FONT.h FACE.psf.gz ...");
    // The blank always: the band lays the words out with it.
    std::set<char32_t> used{U' '};
    for (const flow_stretches::Stretch& s : flow_stretches::stretches) {
        header_text::code_points(s.en, used);
        header_text::code_points(s.uk, used);
    }
    std::string tables, why;
    if (!psf_font::tables(used, std::vector<std::string>(argv + 2, argv + argc),
                          "In the order the build named them.", tables, why))
        fail(why);
    std::ofstream file(argv[1], std::ios::binary);
    file << "// Made by mkcaptionfont from Debian's Terminus console fonts: the glyphs of the "
            "flows'\n"
            "// captions, for a recording's caption band.\n"
            "#pragma once\n\n"
            "namespace caption_font {\n\n"
         << tables << "\n} // namespace caption_font\n";
    if (!file.flush()) fail(std::string(argv[1]) + ": cannot write it");
    return 0;
}
