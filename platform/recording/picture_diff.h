// The recording's 640 x 480 pictures compared and copied by rectangles: where two differ, and a
// rectangle of one put into the other.
#pragma once

#include "pc/machine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture_diff {

inline constexpr int width = vga::width;
inline constexpr int height = vga::height;

inline std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
}

// The bounding box of the pixels in which two pictures differ, within `within`.
inline vga::Rect difference(const std::vector<std::uint32_t>& a,
                            const std::vector<std::uint32_t>& b, const vga::Rect& within) {
    vga::Rect r;
    for (int y = within.top; y <= within.bottom; ++y) {
        const std::uint32_t* pa = &a[at(0, y)];
        const std::uint32_t* pb = &b[at(0, y)];
        int left = within.left;
        while (left <= within.right && pa[left] == pb[left]) ++left;
        if (left > within.right) continue;
        int right = within.right;
        while (pa[right] == pb[right]) --right;
        r.add(left, y, right, y);
    }
    return r;
}

inline void copy_rect(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to,
                      const vga::Rect& r) {
    for (int y = r.top; y <= r.bottom; ++y)
        std::copy(&from[at(r.left, y)], &from[at(r.right, y)] + 1, &to[at(r.left, y)]);
}

} // namespace picture_diff
