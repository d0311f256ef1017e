// Reading the pictures back for the tests, independently of the program's reader.
#include "support/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

namespace {
// Decodes a 4-bit BMP held as a string into rows of screen colours, cuts the marker image out of
// such a picture, and reads back the graphics dump of a headless run. Numbers in the file are
// assembled from their last byte down, lowest byte first in the file, and a read past the end
// throws.
unsigned le(const std::string& s, std::size_t at, int n) {
    unsigned v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(s.at(at + k));
    return v;
}
// Swaps bits 0 and 2 of a pixel's value and keeps the others: 1 becomes 4, 3 becomes 6, 9 becomes
// 12.
constexpr int colour_of_value[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
} // namespace

BmpImage read_bmp(const std::filesystem::path& path) {
    const std::string s = read_file(path);
    if (s.size() < 54 || le(s, 28, 2) != 4)
        throw std::runtime_error(path.string() + ": not a 4-bit BMP");
    BmpImage p;
    p.width = static_cast<int>(le(s, 18, 4));
    p.height = static_cast<int>(le(s, 22, 4));
    // Rows are padded to whole groups of 4 bytes, 8 pixels each: a width of 61 gives 68 / 8 = 8
    // groups, 32 bytes.
    const std::size_t offset = le(s, 10, 4), row_bytes = 4 * ((p.width + 7) / 8);
    p.colour.assign(static_cast<std::size_t>(p.height),
                    std::vector<int>(static_cast<std::size_t>(p.width)));
    for (int r = 0; r < p.height; ++r) {
        // The file stores the bottom row first, so row 0 is read from the last place.
        const std::size_t row_at = offset + row_bytes * static_cast<std::size_t>(p.height - 1 - r);
        for (int k = 0; k < p.width; ++k) {
            const auto b =
                static_cast<unsigned char>(s.at(row_at + static_cast<std::size_t>(k / 2)));
            // The high half of a byte is the left pixel of its pair.
            p.colour[r][k] = colour_of_value[k % 2 == 0 ? b >> 4 : b & 15];
        }
    }
    return p;
}

std::array<std::array<int, 61>, 61> marker_image(const std::filesystem::path& menu_bmp) {
    const BmpImage p = read_bmp(menu_bmp);
    std::array<std::array<int, 61>, 61> m{};
    for (int r = 0; r < 61; ++r)
        for (int k = 0; k < 61; ++k)
            m[r][k] = p.colour.at(100 + r + 1).at(140 + k); // screen y = row - 1
    return m;
}

// A failed expectation is recorded but does not stop here, so the caller gets a dump back even
// when the run or the parsing failed.
GraphicsDump graphics_dump_of(const TempDir& dir, const std::string& keys, const std::string& name,
                              const std::vector<std::string>& more) {
    std::vector<std::string> args = more;
    args.insert(args.end(), {"--headless", "--keys", keys});
    const RunResult r = run_program(dir.path(), args);
    EXPECT_EQ(r.status, 0) << keys << "\n" << r.err;
    GraphicsDump d;
    EXPECT_TRUE(parse_graphics_dump(read_file(dir / name), d)) << keys;
    return d;
}

} // namespace testing_support
