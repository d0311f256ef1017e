// Sixels: bands of six pixel rows, each colour of a band one line of characters (63 plus the
// six bits, a bit a row), runs of one character repeated as !N, lines of a band separated by $
// (back to its start), bands by -.
#include "terminal/graphics_images.h"

#include <array>

namespace terminal_graphics {

namespace {

// The picture's colours as registers: the 16 of a VGA picture stay in the 16 registers a VT340
// has; past 256 colours, each further one takes the register of the nearest.
class Registers {
  public:
    int of(std::uint32_t c) {
        if (c == last_colour_) return last_;
        last_colour_ = c;
        for (std::size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i] == c) return last_ = static_cast<int>(i);
        if (colours_.size() < 256) {
            colours_.push_back(c);
            return last_ = static_cast<int>(colours_.size() - 1);
        }
        return last_ = nearest(c);
    }
    const std::vector<std::uint32_t>& colours() const { return colours_; }

  private:
    int nearest(std::uint32_t c) const {
        int best = 0;
        long long best_d = -1;
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            long long d = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const long long e = static_cast<long long>(c >> shift & 0xFF) -
                                    static_cast<long long>(colours_[i] >> shift & 0xFF);
                d += e * e;
            }
            if (best_d < 0 || d < best_d) best = static_cast<int>(i), best_d = d;
        }
        return best;
    }
    std::vector<std::uint32_t> colours_;
    std::uint32_t last_colour_ = 0xFFFFFFFF;
    int last_ = 0;
};

void run(char c, int n, std::string& out) {
    if (n > 3) {
        out += '!';
        out += std::to_string(n);
        out += c;
    } else {
        out.append(static_cast<std::size_t>(n), c);
    }
}

int percent(std::uint32_t c, int shift) {
    return static_cast<int>(((c >> shift & 0xFF) * 200 + 255) / 510);
}

} // namespace

void sixel(const std::vector<std::uint32_t>& rgb, int width, int height, std::string& out) {
    Registers registers;
    std::vector<std::uint8_t> index(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i)
        index[i] = static_cast<std::uint8_t>(registers.of(rgb[i]));
    const auto& colours = registers.colours();

    // 0;1: transparent where no bit is set; 1;1: square pixels.
    out += "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
    for (std::size_t i = 0; i < colours.size(); ++i)
        out += '#' + std::to_string(i) + ";2;" + std::to_string(percent(colours[i], 16)) + ';' +
               std::to_string(percent(colours[i], 8)) + ';' +
               std::to_string(percent(colours[i], 0));

    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width));
    for (int top = 0; top < height; top += 6) {
        const int rows = std::min(6, height - top);
        std::array<bool, 256> used{};
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < width; ++x)
                used[index[static_cast<std::size_t>(y) * width + x]] = true;
        bool first = true;
        for (std::size_t c = 0; c < colours.size(); ++c) {
            if (!used[c]) continue;
            for (int x = 0; x < width; ++x) {
                std::uint8_t b = 0;
                for (int k = 0; k < rows; ++k)
                    if (index[static_cast<std::size_t>(top + k) * width + x] == c) b |= 1 << k;
                bits[x] = b;
            }
            int end = width;
            while (end > 0 && bits[end - 1] == 0) --end;
            if (!first) out += '$';
            first = false;
            out += '#' + std::to_string(c);
            for (int x = 0; x < end;) {
                int n = 1;
                while (x + n < end && bits[x + n] == bits[x]) ++n;
                run(static_cast<char>(63 + bits[x]), n, out);
                x += n;
            }
        }
        if (top + 6 < height) out += '-';
    }
    out += "\x1b\\";
}

} // namespace terminal_graphics
