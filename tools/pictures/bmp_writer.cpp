// Writing a canvas as a BMP file of 4 bits a pixel, uncompressed, rows bottom-up, its colour
// table the VGA palette in the BMP colour order that the program draws the pixel values in.
#include "bmp_writer.h"

#include "picture/bmp_colors.h"
#include "platform/pc/driver_format.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace pictures {

namespace {

void put_u16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16 * 4;
constexpr std::uint32_t kRowBytes = (kWidth * 4 + 31) / 32 * 4; // 4 bits a pixel, whole words
constexpr std::uint32_t kPixelBytes = kRowBytes * kHeight;

void put_headers(std::vector<std::uint8_t>& out) {
    // File header.
    out.push_back('B');
    out.push_back('M');
    put_u32(out, kHeaderBytes + kPixelBytes);
    put_u32(out, 0);
    put_u32(out, kHeaderBytes);
    // Information header.
    put_u32(out, 40);
    put_u32(out, kWidth);
    put_u32(out, kHeight); // positive: bottom row first
    put_u16(out, 1);       // planes
    put_u16(out, 4);       // bits per pixel
    put_u32(out, 0);       // BI_RGB
    put_u32(out, kPixelBytes);
    put_u32(out, 2835); // 72 dots per inch
    put_u32(out, 2835);
    put_u32(out, 16);
    put_u32(out, 16);
}

// Pixel value v shows in a viewer as the screen colour that the program gives it.
void put_colour_table(std::vector<std::uint8_t>& out) {
    for (const unsigned char screen_colour : color) {
        const std::uint32_t rgb = driver_format::vga_palette[screen_colour];
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(0);
    }
}

// The pixel value to store for each screen colour: the colour order read backwards.
std::array<std::uint8_t, 16> pixel_values() {
    std::array<std::uint8_t, 16> value_of{};
    for (std::uint8_t v = 0; v < 16; ++v) value_of[color[v]] = v;
    return value_of;
}

void put_pixels(std::vector<std::uint8_t>& out, const Canvas& canvas) {
    const std::array<std::uint8_t, 16> value_of = pixel_values();
    for (int row = kHeight - 1; row >= 0; --row) {
        for (int column = 0; column < kWidth; column += 2) {
            const unsigned left = value_of[canvas.picture_pixel(column, row)];
            const unsigned right = value_of[canvas.picture_pixel(column + 1, row)];
            out.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
        out.resize(out.size() + (kRowBytes - kWidth / 2), 0);
    }
}

std::vector<std::uint8_t> encode_bmp(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPixelBytes);
    put_headers(out);
    put_colour_table(out);
    put_pixels(out, canvas);
    return out;
}

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file.fail()) return true;
    std::fprintf(stderr, "mkpictures: cannot write %s: %s\n", path.c_str(),
                 errno != 0 ? std::strerror(errno) : "output error");
    return false;
}

} // namespace

bool write_bmp(const std::filesystem::path& path, const Canvas& canvas) {
    return write_file(path, encode_bmp(canvas));
}

} // namespace pictures
