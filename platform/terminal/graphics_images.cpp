// Images at their cells: the box's pixels gathered from the picture (each the picture's pixel
// nearest below, so that a whole multiple keeps every pixel a square block), then the cursor
// to the box's top left cell and the image: sixels; kitty's RGB, compressed by zlib; iTerm2's
// PNG file.
#include "terminal/graphics_images.h"

#include "terminal/graphics_pen.h"

#include <zlib.h>

namespace terminal_graphics {

namespace {

void base64(const std::string& bytes, std::size_t from, std::size_t n, std::string& out) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = from; i < from + n; i += 3) {
        const std::size_t left = from + n - i;
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned v = b0 << 16 | b1 << 8 | b2;
        out += digits[v >> 18];
        out += digits[v >> 12 & 63];
        out += left > 1 ? digits[v >> 6 & 63] : '=';
        out += left > 2 ? digits[v & 63] : '=';
    }
}

// Kitty's image shown at the cursor over cells x rows cells: RGB compressed, in chunks of at
// most 4096 base64 digits; the cursor left where it is (C=1), and no answer sent back (q=2),
// which would come in as keys.
void kitty(const std::vector<std::uint32_t>& rgb, int width, int height, int cells, int rows,
           std::string& out) {
    std::string raw;
    raw.reserve(rgb.size() * 3);
    for (std::uint32_t c : rgb) {
        raw += static_cast<char>(c >> 16 & 0xFF);
        raw += static_cast<char>(c >> 8 & 0xFF);
        raw += static_cast<char>(c & 0xFF);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
    packed.resize(size);
    constexpr std::size_t chunk = 3072; // bytes: 4096 digits
    for (std::size_t at = 0; at < packed.size() || at == 0; at += chunk) {
        const std::size_t n = std::min(chunk, packed.size() - at);
        const bool more = at + n < packed.size();
        out += "\x1b_G";
        if (at == 0)
            out += "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(width) +
                   ",v=" + std::to_string(height) + ",c=" + std::to_string(cells) +
                   ",r=" + std::to_string(rows) + ',';
        out += more ? "m=1;" : "m=0;";
        base64(packed, at, n, out);
        out += "\x1b\\";
        if (packed.empty()) break;
    }
}

// iTerm2's inline file, a PNG, over its size in pixels.
void iterm2(const render::Image& image, std::string& out) {
    std::string png, error;
    if (!render::encode_png(image, png, error)) return;
    out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(image.width) + "px;height=" + std::to_string(image.height) +
           "px;preserveAspectRatio=0:";
    base64(png, 0, png.size(), out);
    out += '\a';
}

} // namespace

struct Images::State {
    Terminal terminal;
    Placement placement;
    render::Image image; // the image being sent
    long long kept = 0;  // pixels of the images kitty keeps
};

Images::Images(const Terminal& terminal, const Placement& placement)
    : state_(std::make_unique<State>()) {
    state_->terminal = terminal;
    state_->placement = placement;
}

Images::~Images() = default;

void Images::draw(const Box& box, const render::Image& picture, const Axis& across,
                  const Axis& down, std::string& out) {
    State& s = *state_;
    const int cw = s.terminal.cell_width, ch = s.terminal.cell_height;
    const int cells = box.right - box.left + 1, rows = box.bottom - box.top + 1;
    const int w = cells * cw, h = rows * ch;
    s.image.width = w;
    s.image.height = h;
    s.image.rgb.resize(static_cast<std::size_t>(w) * h);
    std::uint32_t* px = s.image.rgb.data();
    for (int y = 0; y < h; ++y) {
        const int sy = down.source[static_cast<std::size_t>(box.top) * ch + y];
        for (int x = 0; x < w; ++x) {
            const int sx = across.source[static_cast<std::size_t>(box.left) * cw + x];
            *px++ = sx < 0 || sy < 0
                        ? 0
                        : picture.rgb[static_cast<std::size_t>(sy) * picture_width + sx];
        }
    }
    move_to(s.placement.row + box.top, s.placement.column + box.left, out);
    switch (s.terminal.kind) {
    case Kind::kitty:
        kitty(s.image.rgb, w, h, cells, rows, out);
        s.kept += static_cast<long long>(w) * h;
        break;
    case Kind::iterm2:
        iterm2(s.image, out);
        break;
    default:
        sixel(s.image.rgb, w, h, out);
        break;
    }
}

void Images::forget_all(std::string& out) {
    if (state_->terminal.kind == Kind::kitty) out += kitty_delete_all;
    state_->kept = 0;
}

bool Images::crowded() const {
    return state_->kept > 16LL * state_->placement.width * state_->placement.height;
}

} // namespace terminal_graphics
