// Builds vga.drv, the emulated adapter's driver file, from Debian's console fonts: the 8 x 8 and
// 8 x 16 glyphs of every code page 866 code, found through the fonts' Unicode tables.
#include "platform/pc/driver_format.h"
#include "platform/public/cp866.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Assembles the driver file in memory and writes it out in one piece. main fills a zeroed buffer
// at the offsets driver_format gives: the magic, version and palette, then two fonts, each loaded
// by read_psf1 into a PsfFont and put into code page order by copy_glyphs. The checksum is taken
// after all of these, so a new field it should cover must be filled before it. Any error in the
// input or output ends the program through fail, with exit status 1.
struct PsfFont {
    int height = 0;
    std::vector<unsigned char> glyphs; // height bytes a glyph
    std::map<char32_t, int> glyph_of;  // code point -> glyph index
};

// Does not return, so callers go on after a failed check without an error path of their own.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkdriver: %s\n", what.c_str());
    std::exit(1);
}

std::vector<unsigned char> read_gzip(const char* path) {
    gzFile f = gzopen(path, "rb");
    if (!f) fail(std::string(path) + ": cannot open");
    std::vector<unsigned char> data;
    unsigned char chunk[4096];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
    // gzread gives 0 at the end of the data and a negative number on an error, so only the latter
    // counts as bad.
    const bool bad = n < 0;
    gzclose(f);
    if (bad) fail(std::string(path) + ": not a readable gzip file");
    return data;
}

// A PSF1 font with its Unicode table (mode bit 1): glyphs, then per glyph a list of 16-bit
// code points ending in 0xFFFF, where 0xFFFE starts a sequence that we do not need.
PsfFont read_psf1(const char* path) {
    const auto data = read_gzip(path);
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04)
        fail(std::string(path) + ": not a PSF1 font");
    const int mode = data[2];
    PsfFont font;
    font.height = data[3];
    const int count = (mode & 1) ? 512 : 256;
    // PSF 1 glyphs are 8 dots wide, one byte a row, so 512 glyphs of 16 rows take 8192 bytes.
    const std::size_t glyph_bytes = static_cast<std::size_t>(count) * font.height;
    if (!(mode & 2)) fail(std::string(path) + ": font has no Unicode table");
    // Must come before the copy below, which takes glyph_bytes bytes after the 4-byte header.
    if (data.size() < 4 + glyph_bytes) fail(std::string(path) + ": font cut short");
    font.glyphs.assign(data.begin() + 4, data.begin() + 4 + static_cast<long>(glyph_bytes));
    std::size_t at = 4 + glyph_bytes;
    for (int glyph = 0; glyph < count && at + 1 < data.size(); ++glyph) {
        bool in_sequence = false;
        // Each entry takes two bytes, so a single byte left at the end is ignored.
        while (at + 1 < data.size()) {
            const char32_t u = data[at] | (data[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE)
                in_sequence = true;
            else if (!in_sequence)
                font.glyph_of.emplace(u, glyph);
        }
    }
    return font;
}

// The fonts draw the PC's pointers 16 and 17 as the filled triangles of the same shape.
char32_t alternative(char32_t u) {
    switch (u) {
    case 0x25BA:
        return 0x25B6;
    case 0x25C4:
        return 0x25C0;
    default:
        return u;
    }
}

// Fills 256 * height bytes at out, which must have that much room. Glyph positions in the font
// follow its own order, so each code goes through its Unicode value.
void copy_glyphs(const PsfFont& font, int height, unsigned char* out, const char* name) {
    std::vector<int> missing;
    if (font.height != height)
        fail(std::string(name) + ": expected a font " + std::to_string(height) + " rows high");
    for (int code = 0; code < 256; ++code) {
        // The place depends on the code alone: code 65 at height 16 starts at byte 1040.
        unsigned char* glyph = out + code * height;
        // Handled before the lookup, so the font needs no glyph for code 0.
        if (code == 0) { // code 0 shows as a blank
            std::memset(glyph, 0, height);
            continue;
        }
        auto found = font.glyph_of.find(cp866::unicode[code]);
        if (found == font.glyph_of.end())
            found = font.glyph_of.find(alternative(cp866::unicode[code]));
        if (found == font.glyph_of.end()) {
            // Collected rather than failing at once, so that one run names all the codes the font
            // lacks.
            missing.push_back(code);
            continue;
        }
        std::memcpy(glyph, &font.glyphs[static_cast<std::size_t>(found->second) * height], height);
    }
    if (!missing.empty()) {
        std::string codes;
        for (int c : missing) {
            codes += ' ';
            codes += std::to_string(c);
        }
        fail(std::string(name) + ": no glyph for code page 866 code(s)" + codes);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkdriver FONT8.psf.gz FONT16.psf.gz OUT\n");
        return 2;
    }
    // Zeros stand in whatever bytes the steps below leave unwritten.
    std::vector<unsigned char> drv(driver_format::file_size, 0);
    std::memcpy(drv.data(), driver_format::magic.data(), driver_format::magic.size());
    drv[driver_format::version_at] = driver_format::version & 0xFF;
    drv[driver_format::version_at + 1] = driver_format::version >> 8;
    // Three bytes a colour, highest first: an entry of 0xAA5500 is stored as AA 55 00.
    for (int c = 0; c < 16; ++c)
        for (int k = 0; k < 3; ++k)
            drv[driver_format::palette_at + c * 3 + k] =
                (driver_format::vga_palette[c] >> (16 - 8 * k)) & 0xFF;
    copy_glyphs(read_psf1(argv[1]), 8, &drv[driver_format::font8_at], argv[1]);
    copy_glyphs(read_psf1(argv[2]), 16, &drv[driver_format::font16_at], argv[2]);
    const std::uint32_t sum = driver_format::checksum(drv.data(), driver_format::checksum_at);
    // Stored lowest byte first, as the version is.
    for (int k = 0; k < 4; ++k) drv[driver_format::checksum_at + k] = (sum >> (8 * k)) & 0xFF;

    // Written under a temporary name and renamed at the end, so a failed write does not leave a
    // partial file at the output path.
    const std::string tmp = std::string(argv[3]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) fail(tmp + ": cannot create");
    const bool ok = std::fwrite(drv.data(), 1, drv.size(), out) == drv.size();
    // The order matters: fclose runs even after a short write and reports errors in flushing
    // buffered data, and the rename is reached only when both writing and closing succeeded.
    if (std::fclose(out) != 0 || !ok || std::rename(tmp.c_str(), argv[3]) != 0)
        fail(std::string(argv[3]) + ": cannot write");
    return 0;
}
