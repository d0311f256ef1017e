// The emulated screen's picture scaled into a window, on plain buffers.
#include "video/scaler.h"

#include <algorithm>
#include <cmath>

namespace scaler {

// Fits a picture into a window's 4:3 area and draws the parts of it asked for. fit works out once,
// for each column and row of the view, which picture pixels it reads and how they mix; draw then
// only looks these up, with span turning a picture area into the window pixels that read it. A fit
// holds for one picture size and one view, and must be made anew when either changes.
Box letterbox(int window_w, int window_h) {
    // Whole units of 4 x 3 keep the ratio exact: 1000 x 700 gives 233 units, a box of 932 x 699 at
    // 34, 0.
    const int unit = std::max(std::min(window_w / 4, window_h / 3), 0);
    return Box{(window_w - 4 * unit) / 2, (window_h - 3 * unit) / 2, 4 * unit, 3 * unit};
}

Axis axis(int picture, int window) {
    Axis a;
    a.first.assign(static_cast<std::size_t>(window), 0);
    a.weight.assign(static_cast<std::size_t>(window), 0);
    const double k = static_cast<double>(window) / picture;
    const double crisp = 0.5 - 0.5 / k; // half the part of a picture pixel shown unmixed
    for (int o = 0; o < window; ++o) {
        const auto i = static_cast<std::size_t>(o);
        if (window % picture == 0) {
            a.first[i] = o / (window / picture);
        } else if (window < picture) {
            // From 720 to 640, window pixel 7 shows picture pixel 7 and window pixel 8 shows 9, so
            // 8 is dropped.
            a.first[i] = static_cast<int>(static_cast<std::int64_t>(o) * picture / window);
        } else {
            // From 640 to 960, k is 1.5 and crisp 1/6: window pixels 0 to 2 read at 0, 0.5 and 1,
            // that is pixel 0 alone, an even mix of 0 and 1, then pixel 1 alone.
            const double u = (o + 0.5) / k;
            const double texel = std::floor(u);
            const double off = u - texel - 0.5;
            const double f = (off - std::clamp(off, -crisp, crisp)) * k;
            const double p = texel + f; // where a bilinear tap reads, in pixel centres
            int at = static_cast<int>(std::floor(p));
            int w = static_cast<int>(std::lround((p - at) * 256));
            if (w == 256) {
                ++at;
                w = 0;
            }
            // At either edge there is no second pixel to mix with. A nonzero weight thus means
            // that first + 1 exists, which draw relies on.
            if (at < 0 || at >= picture - 1) {
                at = std::clamp(at, 0, picture - 1);
                w = 0;
            }
            a.first[i] = at;
            a.weight[i] = static_cast<std::uint16_t>(w);
        }
    }
    a.last.resize(a.first.size());
    for (std::size_t i = 0; i < a.first.size(); ++i) a.last[i] = a.first[i] + (a.weight[i] ? 1 : 0);
    return a;
}

std::pair<int, int> Axis::span(int lo, int hi) const {
    // Both searches need first and last never to fall along the axis. With lo > hi, end could come
    // before begin, hence the max.
    const auto begin = std::lower_bound(last.begin(), last.end(), lo) - last.begin();
    const auto end = std::upper_bound(first.begin(), first.end(), hi) - first.begin();
    return {static_cast<int>(begin), static_cast<int>(std::max(begin, end))};
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    if (w == 0) return a;
    const std::uint32_t v = 256 - w;
    // Red and blue share one multiplication: as the weights sum to 256, a channel's product stays
    // within 16 bits and can't reach the next.
    const std::uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8;
    const std::uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

Fit fit(int picture_w, int picture_h, const Box& view) {
    return Fit{view, axis(picture_w, view.w), axis(picture_h, view.h)};
}

namespace {

std::uint32_t* row_of(const Target& target, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * target.pitch);
}

} // namespace

void draw_bars(const Target& target, const Box& view) {
    const int top = std::clamp(view.y, 0, target.height);
    const int bottom = std::clamp(view.y + std::max(view.h, 0), top, target.height);
    const int left = std::clamp(view.x, 0, target.width);
    const int right = std::clamp(view.x + std::max(view.w, 0), left, target.width);
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = row_of(target, y);
        if (y < top || y >= bottom) {
            std::fill(row, row + target.width, target.opaque);
        } else {
            std::fill(row, row + left, target.opaque);
            std::fill(row + right, row + target.width, target.opaque);
        }
    }
}

vga::Rect draw(const Picture& picture, const Fit& fit, const vga::Rect& area,
               const Target& target) {
    const Axis& ax = fit.x;
    const Axis& ay = fit.y;
    const auto [x0, x1] = ax.span(area.left, area.right);
    const auto [y0, y1] = ay.span(area.top, area.bottom);
    // When shrinking, a small area may hold only dropped pixels, which no window pixel shows.
    if (x0 >= x1 || y0 >= y1) return {};
    const std::uint32_t opaque = target.opaque;
    const std::uint32_t* src = picture.rgb;
    // Nothing is clipped here: the view must lie within the target.
    const auto view_row = [&](int y) { return row_of(target, fit.view.y + y) + fit.view.x; };
    for (int y = y0; y < y1; ++y) {
        const auto yi = static_cast<std::size_t>(y);
        std::uint32_t* out = view_row(y);
        // A row that shows the same picture row as the one above is a copy of it.
        if (y > y0 && ay.weight[yi] == 0 && ay.weight[yi - 1] == 0 &&
            ay.first[yi] == ay.first[yi - 1]) {
            // The row above was drawn in this same call; y0 itself is never copied, as the row
            // above it may be out of date.
            std::copy(view_row(y - 1) + x0, view_row(y - 1) + x1, out + x0);
            continue;
        }
        const std::uint32_t* top = &src[static_cast<std::size_t>(ay.first[yi] * picture.width)];
        // Without a weight both rows are the same one, so the last picture row reads nothing
        // beyond the picture.
        const std::uint32_t* bottom = ay.weight[yi] ? top + picture.width : top;
        const std::uint32_t wy = ay.weight[yi];
        for (int x = x0; x < x1; ++x) {
            const auto xi = static_cast<std::size_t>(x);
            const int i = ax.first[xi];
            const std::uint32_t wx = ax.weight[xi];
            const std::uint32_t upper = wx ? mix(top[i], top[i + 1], wx) : top[i];
            const std::uint32_t lower = wx ? mix(bottom[i], bottom[i + 1], wx) : bottom[i];
            out[x] = mix(upper, lower, wy) | opaque;
        }
    }
    return {fit.view.x + x0, fit.view.y + y0, fit.view.x + x1 - 1, fit.view.y + y1 - 1};
}

} // namespace scaler
