// Raster drawing on a canvas: lines, rectangles, circles, elliptic arcs and polygons.
#include "raster.h"

#include "platform/pc/bresenham.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace pictures {

// Breaks shapes down into single pixels, each of which reaches the canvas through its plot method.
// Straight outlines are chains of Bresenham lines, while circles, arcs and the two corner-based
// fills work out their pixels themselves. Discs are filled as horizontal lines, a full disc being
// the partial fill over its whole height, and a full ellipse is an arc of one turn. Coordinates
// are passed on as computed, with no bounds check here, and no state is kept between calls.
void line(Canvas& canvas, Point from, Point to, Colour colour) {
    bresenham(from.x, from.y, to.x, to.y, [&](int x, int y) { canvas.plot(x, y, colour); });
}

void polyline(Canvas& canvas, std::initializer_list<Point> points, Colour colour) {
    for (auto p = points.begin(); p + 1 < points.end(); ++p) line(canvas, p[0], p[1], colour);
}

// The top left corner is listed twice because polyline does not close its path.
void rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour) {
    polyline(canvas,
             {top_left,
              {bottom_right.x, top_left.y},
              bottom_right,
              {top_left.x, bottom_right.y},
              top_left},
             colour);
}

// Both corners are included, and they must be in order: a reversed pair paints nothing.
void fill_rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour) {
    for (int y = top_left.y; y <= bottom_right.y; ++y)
        for (int x = top_left.x; x <= bottom_right.x; ++x) canvas.plot(x, y, colour);
}

void circle(Canvas& canvas, Point centre, int radius, Colour colour) {
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    // Walks one eighth of the circle and mirrors it. The sign of error tells whether the midpoint
    // between the two candidate pixels lies inside the circle; if not, x steps in. Radius 2 gives
    // (2,0) and (2,1), then stops at x = 1, y = 2.
    while (x >= y) {
        for (const auto [px, py] : {std::array{x, y}, std::array{y, x}}) {
            canvas.plot(centre.x + px, centre.y + py, colour);
            canvas.plot(centre.x - px, centre.y + py, colour);
            canvas.plot(centre.x + px, centre.y - py, colour);
            canvas.plot(centre.x - px, centre.y - py, colour);
        }
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

void fill_disc_rows(Canvas& canvas, Point centre, int radius, int top, int bottom, Colour colour) {
    // Clamping to the disc keeps the square root's argument from going negative.
    for (int y = std::max(top, centre.y - radius); y <= std::min(bottom, centre.y + radius); ++y) {
        const int dy = y - centre.y;
        const int half = static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        line(canvas, {centre.x - half, y}, {centre.x + half, y}, colour);
    }
}

void fill_circle(Canvas& canvas, Point centre, int radius, Colour colour) {
    fill_disc_rows(canvas, centre, radius, centre.y - radius, centre.y + radius, colour);
}

void arc(Canvas& canvas, const Ellipse& e, double from, double to, Colour colour) {
    // Steps are at most about an eighth of a pixel, so successive points touch; the 2 keeps the
    // divisor above zero.
    const int samples = static_cast<int>(8 * (e.radius_x + e.radius_y) * std::abs(to - from)) + 2;
    std::vector<Point> path;
    for (int s = 0; s <= samples; ++s) {
        const double t = from + (to - from) * s / samples;
        const double ux = e.radius_x * std::cos(t);
        const double uy = e.radius_y * std::sin(t);
        const Point p{e.centre.x + static_cast<int>(
                                       std::lround(ux * std::cos(e.tilt) - uy * std::sin(e.tilt))),
                      e.centre.y + static_cast<int>(
                                       std::lround(ux * std::sin(e.tilt) + uy * std::cos(e.tilt)))};
        if (!path.empty() && p.x == path.back().x && p.y == path.back().y) continue;
        // Drop the inner pixel of an L-shaped step: the pixels either side already touch.
        if (path.size() >= 2 && std::abs(path[path.size() - 2].x - p.x) <= 1 &&
            std::abs(path[path.size() - 2].y - p.y) <= 1)
            path.pop_back();
        path.push_back(p);
    }
    for (const Point p : path) canvas.plot(p.x, p.y, colour);
}

void ellipse(Canvas& canvas, const Ellipse& e, Colour colour) {
    arc(canvas, e, 0.0, 2 * kPi, colour);
}

void fill_polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour) {
    // At least one corner is needed, as both iterators are dereferenced.
    const auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                                 [](Point a, Point b) { return a.y < b.y; });
    for (int y = low->y; y <= high->y; ++y) {
        const double row = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % corners.size()];
            // Corners are whole numbers and row is a half, so no corner lies on the row.
            // Horizontal edges are skipped here, which keeps the division below from being by
            // zero.
            if ((a.y <= row) == (b.y <= row)) continue;
            crossings.push_back(a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings at 2.0 and 5.0 paint columns 2 to 4, so unlike fill_rectangle the right edge,
        // and likewise the lowest row, stays unpainted.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (int x = static_cast<int>(std::ceil(crossings[k] - 0.5));
                 x <= static_cast<int>(std::floor(crossings[k + 1] - 0.5)); ++x)
                canvas.plot(x, y, colour);
    }
}

void polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour) {
    // The modulo joins the last corner back to the first.
    for (std::size_t k = 0; k < corners.size(); ++k)
        line(canvas, corners[k], corners[(k + 1) % corners.size()], colour);
}

} // namespace pictures
