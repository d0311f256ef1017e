// Raster drawing on a canvas: lines, rectangles, circles, elliptic arcs and polygons, outlined
// and filled.
#pragma once

#include "canvas.h"

#include <initializer_list>
#include <vector>

namespace pictures {

constexpr double kPi = 3.14159265358979323846;

// Bresenham's line, both end points included.
void line(Canvas& canvas, Point from, Point to, Colour colour);
void polyline(Canvas& canvas, std::initializer_list<Point> points, Colour colour);
void rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour);
void fill_rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour);

void circle(Canvas& canvas, Point centre, int radius, Colour colour);
// Fills the rows `top` to `bottom` of a disc, so that a vessel can be drawn part full.
void fill_disc_rows(Canvas& canvas, Point centre, int radius, int top, int bottom, Colour colour);
void fill_circle(Canvas& canvas, Point centre, int radius, Colour colour);

// An elliptic arc, turned by `tilt` radians, from angle `from` to `to` (radians, y downwards).
// The curve is sampled densely and thinned so that it comes out one pixel wide.
struct Ellipse {
    Point centre;
    double radius_x;
    double radius_y;
    double tilt = 0.0;
};

void arc(Canvas& canvas, const Ellipse& e, double from, double to, Colour colour);
void ellipse(Canvas& canvas, const Ellipse& e, Colour colour);

// Even-odd scan-line fill of a polygon, each row sampled through the middle of its pixels.
void fill_polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour);
void polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour);

} // namespace pictures
