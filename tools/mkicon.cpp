// Makes the desktop icon from the atom emblem of the menu picture 58.bmp: the 61 x 61 square that
// the menu shows at (140, 100) and takes as its marker, in the colours the program shows it in.
//   mkicon 58.bmp SIZE OUT.png
//   mkicon 58.bmp SIZE OUT.h     the same pixels as a C++ header, for the window to carry
// Black, the picture's background, becomes transparent away from the drawing. Sizes of 61 and more
// take each emblem pixel as a whole square of pixels (2 x 2 at 128, 4 x 4 at 256), centred with a
// transparent margin; smaller sizes average the emblem pixels each icon pixel covers, since
// dropping whole rows would break the one-pixel orbits.
#include "picture/bmp_colors.h"
#include "platform/pc/driver_format.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The emblem as the menu shows it, in screen coordinates. The menu draws the picture one row
// up (picture row r on screen row r - 1), so the emblem's top row is row 101 of the picture.
constexpr int emblem_left = 140, emblem_top = 100, emblem_size = 61;
constexpr int picture_row_of_screen_row = 1;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkicon: %s\n", what.c_str());
    std::exit(1);
}

// A picture of 4-bit pixel values.
struct Bmp {
    int width = 0, height = 0;
    std::vector<unsigned char> values; // row by row, top row first

    unsigned char at(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

std::uint32_t u32(const std::vector<unsigned char>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::uint16_t u16(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

// A 16-colour BMP as the program reads them: uncompressed, bottom row first.
Bmp read_bmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": " + std::strerror(errno));
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') fail(path + ": not a BMP file");
    const std::uint32_t offset = u32(d, 10);
    const auto width = static_cast<std::int32_t>(u32(d, 18));
    const auto height = static_cast<std::int32_t>(u32(d, 22));
    if (u16(d, 28) != 4 || u32(d, 30) != 0)
        fail(path + ": not an uncompressed picture of 4 bits a pixel");
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        fail(path + ": not a bottom-up picture of a usable size");
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
    if (offset > d.size() || d.size() - offset < row_bytes * static_cast<std::size_t>(height))
        fail(path + ": shorter than its pixels");
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            const unsigned char b = d[row + static_cast<std::size_t>(x) / 2];
            bmp.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] =
                static_cast<unsigned char>(x % 2 == 0 ? b >> 4 : b & 0x0F);
        }
    }
    return bmp;
}

// An RGBA picture, 4 bytes a pixel.
struct Rgba {
    int size = 0;
    std::vector<unsigned char> bytes;
    unsigned char* at(int x, int y) {
        return &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(x)) *
                      4];
    }
};

bool drawn(const Bmp& bmp, int x, int y) {
    return x >= 0 && y >= 0 && x < emblem_size && y < emblem_size &&
           bmp.at(emblem_left + x, emblem_top + picture_row_of_screen_row + y) != 0;
}

// The emblem in the colours of the screen. Its black background is transparent but for the
// black pixels next to the drawing: that edge of the picture's own black keeps the light
// orbits and the white electrons visible on a light desktop.
Rgba emblem(const Bmp& bmp) {
    if (bmp.width < emblem_left + emblem_size ||
        bmp.height < emblem_top + picture_row_of_screen_row + emblem_size)
        fail("the picture is too small to hold the emblem");
    Rgba e{emblem_size, std::vector<unsigned char>(std::size_t{emblem_size} * emblem_size * 4, 0)};
    for (int y = 0; y < emblem_size; ++y)
        for (int x = 0; x < emblem_size; ++x) {
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) edge = edge || drawn(bmp, x + dx, y + dy);
            if (!edge) continue;
            const int colour =
                color[bmp.at(emblem_left + x, emblem_top + picture_row_of_screen_row + y)];
            const std::uint32_t rgb = driver_format::vga_palette[static_cast<std::size_t>(colour)];
            unsigned char* p = e.at(x, y);
            p[0] = static_cast<unsigned char>(rgb >> 16);
            p[1] = static_cast<unsigned char>(rgb >> 8);
            p[2] = static_cast<unsigned char>(rgb);
            p[3] = 255;
        }
    return e;
}

// Each emblem pixel as a k x k square, the whole centred.
Rgba blown_up(Rgba& e, int size) {
    const int k = size / e.size;
    const int margin = (size - k * e.size) / 2;
    Rgba out{size, std::vector<unsigned char>(static_cast<std::size_t>(size) * size * 4, 0)};
    for (int y = 0; y < k * e.size; ++y)
        for (int x = 0; x < k * e.size; ++x)
            std::memcpy(out.at(margin + x, margin + y), e.at(x / k, y / k), 4);
    return out;
}

// Each icon pixel the average of the emblem area it covers, weighted by the part of each emblem
// pixel inside it; colours weighted by their opacity, so that the transparent black does not
// darken the edges.
Rgba shrunk(Rgba& e, int size) {
    Rgba out{size, std::vector<unsigned char>(static_cast<std::size_t>(size) * size * 4, 0)};
    const double step = static_cast<double>(e.size) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            const double y0 = y * step;
            const double y1 = y0 + step;
            const double x0 = x * step;
            const double x1 = x0 + step;
            for (int sy = static_cast<int>(y0); sy < e.size && sy < y1; ++sy)
                for (int sx = static_cast<int>(x0); sx < e.size && sx < x1; ++sx) {
                    const double w = (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0)) *
                                     (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const unsigned char* p = e.at(sx, sy);
                    const double alpha = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += w * alpha * p[c];
                    sum[3] += w * p[3];
                    area += w;
                }
            unsigned char* q = out.at(x, y);
            const double alpha = sum[3] / area;
            if (alpha <= 0) continue;
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<unsigned char>(
                    std::min(255L, std::lround(sum[c] / area / (alpha / 255))));
            q[3] = static_cast<unsigned char>(std::lround(alpha));
        }
    return out;
}

// Written beside its place and moved there, so that a failed run leaves no half-written icon.
void write_png(const std::string& path, const Rgba& icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_RGBA;
    const std::string part = path + ".part";
    if (!png_image_write_to_file(&image, part.c_str(), 0, icon.bytes.data(), 0, nullptr)) {
        std::remove(part.c_str());
        fail(path + ": " + image.message);
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        fail(path + ": " + why);
    }
}

// The icon's RGBA bytes as constants of a header: the window built with it shows the icon
// without reading a file. Written as the PNG is, whole or not at all.
void write_header(const std::string& path, const Rgba& icon) {
    const std::string size = std::to_string(icon.size);
    std::string text = "// The window's icon, the desktop entry's " + size + " x " + size +
                       ", made by mkicon: RGBA, row by row.\n#pragma once\n\n";
    text += "namespace window_icon {\n\ninline constexpr int size = " + size + ";\n";
    text += "inline constexpr unsigned char rgba[] = {";
    for (std::size_t i = 0; i < icon.bytes.size(); ++i) {
        text += i % 16 == 0 ? "\n    " : " ";
        text += std::to_string(icon.bytes[i]) + ",";
    }
    text += "\n};\n\n} // namespace window_icon\n";
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary);
    out << text;
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(part.c_str());
        fail(path + ": " + why);
    }
}

bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkicon 58.bmp SIZE OUT.png|OUT.h\n"
                             "makes the SIZE x SIZE icon from the atom emblem of the menu "
                             "picture, as a PNG or a C++ header\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "mkicon: bad size '%s' (16 to 1024)\n", argv[2]);
        return 2;
    }
    Rgba e = emblem(read_bmp(argv[1]));
    const int s = static_cast<int>(size);
    const Rgba icon = s >= emblem_size ? blown_up(e, s) : shrunk(e, s);
    if (ends_with(argv[3], ".h"))
        write_header(argv[3], icon);
    else
        write_png(argv[3], icon);
    return 0;
}
