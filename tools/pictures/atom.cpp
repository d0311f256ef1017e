// The atom, the emblem of both pictures: a nucleus and three electron orbits.
#include "atom.h"

#include "raster.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace pictures {

void draw_atom(Canvas& canvas, Point top_left) {
    const Point centre{top_left.x + 30, top_left.y + 30};
    const std::array<Colour, 3> orbit_colours = {LightCyan, LightMagenta, Yellow};
    for (int k = 0; k < 3; ++k) {
        const double tilt = kPi / 6 + k * kPi / 3;
        ellipse(canvas, {centre, 28, 10, tilt}, orbit_colours[static_cast<std::size_t>(k)]);
        // Electrons at an end of each orbit's long axis, a third of a turn apart.
        const double angle = tilt + (k == 1 ? kPi : 0.0);
        const Point electron{centre.x + static_cast<int>(std::lround(28 * std::cos(angle))),
                             centre.y + static_cast<int>(std::lround(28 * std::sin(angle)))};
        fill_circle(canvas, electron, 2, White);
    }
    fill_circle(canvas, centre, 6, LightRed);
    fill_circle(canvas, {centre.x - 2, centre.y - 2}, 2, Yellow);
}

} // namespace pictures
