// The screen's image as the bytes of a PNG file, through libpng.
#include "video/render.h"

#include <png.h>

#include <new>
#include <string>
#include <vector>

namespace render {

namespace {

// libpng reports through these, never on standard error itself: an error's text is kept for
// the message of whoever asked for the file.
void png_failed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // This jump never returns to libpng, which requires that of an error handler; control comes
    // back at the setjmp in encode_png with a nonzero value.
    png_longjmp(png, 1);
}

void png_warned(png_structp /*png*/, png_const_charp /*message*/) {}

void png_append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        // A C++ exception must not travel through libpng's C frames, so running out of memory
        // becomes a libpng error and ends in png_failed.
        png_error(png, "out of memory");
    }
}

// Empty because png_append has already stored the bytes; given a null pointer instead, libpng
// would use its default flush, which takes the io pointer for a FILE.
void png_flush(png_structp /*png*/) {}

} // namespace

bool encode_png(const Image& image, std::string& png_bytes, std::string& error) {
    std::string png_error_text;
    png_bytes.clear();
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error_text, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so that a jump back skips no destructor and the buffer is still freed
    // on return.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    bool ok = png && info;
    // Zero on the first pass; an error in a libpng call below returns here a second time, with 1,
    // and takes the else branch.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &png_bytes, png_append, png_flush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t c = image.rgb[static_cast<std::size_t>(y) * image.width +
                                                  static_cast<std::size_t>(x)];
                // The colour 0x55FFAA goes out as the bytes 55, FF, AA: each cast keeps the low
                // eight bits.
                row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<png_byte>(c >> 16);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(c >> 8);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        // Half a file is never handed over: on failure the bytes already appended are dropped. On
        // success error is left as it was.
        error = "cannot encode the PNG" + (png_error_text.empty() ? "" : ": " + png_error_text);
        png_bytes.clear();
    }
    return ok;
}

} // namespace render
