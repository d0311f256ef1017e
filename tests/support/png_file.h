// Reading a PNG back for the tests, from a file or from bytes: its size and each pixel's colour
// as 0xRRGGBB, or as 0xAARRGGBB when read with its alpha.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
    int width = 0, height = 0;
    bool had_alpha = false;         // the PNG holds an alpha channel
    std::vector<std::uint32_t> rgb; // row by row
    std::uint32_t at(int x, int y) const {
        return rgb.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x));
    }
};

enum class PngPixels { rgb, rgba };

namespace png_detail {

// The picture once libpng has begun reading it: false, with libpng's reason in why (when
// given), when it cannot be read whole.
inline bool finish(png_image& image, Picture& out, PngPixels pixels, std::string* why) {
    out.had_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool alpha = pixels == PngPixels::rgba;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        if (why) *why = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const std::size_t step = alpha ? 4 : 3;
    for (std::size_t i = 0; i < out.rgb.size(); ++i) {
        const png_byte* p = &bytes[i * step];
        out.rgb[i] = (alpha ? std::uint32_t{p[3]} << 24 : 0) | std::uint32_t{p[0]} << 16 |
                     std::uint32_t{p[1]} << 8 | p[2];
    }
    return true;
}

} // namespace png_detail

// False when the file is missing or not a PNG that libpng can read; why, when given, says why.
inline bool read_png(const std::string& path, Picture& out, PngPixels pixels = PngPixels::rgb,
                     std::string* why = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (why) *why = image.message;
        return false;
    }
    return png_detail::finish(image, out, pixels, why);
}

// The same for a PNG held in bytes.
inline bool read_png_bytes(const std::string& png, Picture& out, PngPixels pixels = PngPixels::rgb,
                           std::string* why = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        if (why) *why = image.message;
        return false;
    }
    return png_detail::finish(image, out, pixels, why);
}

} // namespace testing_support
