// A recording's frames made n times as large, each pixel an n x n block.
#pragma once

#include <algorithm>
#include <cstddef>

namespace blocks {

// One row of w pixels widened into `wide`, w * n of them: each pixel n times.
template <typename Pixel> void widen(const Pixel* row, std::size_t w, std::size_t n, Pixel* wide) {
    for (std::size_t x = 0; x < w; ++x, wide += n) std::fill_n(wide, n, row[x]);
}

} // namespace blocks
