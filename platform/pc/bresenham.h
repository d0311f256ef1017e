// Bresenham's line, apart from any screen: the pixels from one point to another, both included,
// handed one by one, in order from the first point, to a function that plots them.
#pragma once

#include <cstdlib>

// On a tie the step goes towards the end point, so a line and its reverse may differ by a pixel.
template <class Plot> void bresenham(int x1, int y1, int x2, int y2, Plot&& plot) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}
