// The plant diagram, 191.bmp, element by element, with the pipes laid between them last.
#include "diagram.h"

#include "atom.h"
#include "font.h"
#include "raster.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

namespace {

constexpr Colour kLabel = Yellow;

// Number of an element, as on the legend page.
void label(Canvas& canvas, Point at, char number) {
    text(canvas, at, std::string(1, number), kLabel);
}

// Pump symbol: a circle with a wedge whose tip points to the discharge.
void pump(Canvas& canvas, Point centre, int radius, Point tip_direction) {
    fill_circle(canvas, centre, radius, Black);
    circle(canvas, centre, radius, White);
    const int r = radius - 2;
    const Point tip{centre.x + tip_direction.x * r, centre.y + tip_direction.y * r};
    const Point side{tip_direction.y, tip_direction.x}; // perpendicular to the flow
    const Point base{centre.x - tip_direction.x * r / 2, centre.y - tip_direction.y * r / 2};
    const std::vector<Point> wedge = {tip,
                                      {base.x + side.x * r * 7 / 8, base.y + side.y * r * 7 / 8},
                                      {base.x - side.x * r * 7 / 8, base.y - side.y * r * 7 / 8}};
    fill_polygon(canvas, wedge, LightCyan);
    polygon(canvas, wedge, LightCyan);
}

// Reactor (7): a vessel with a domed head and bottom; inside, the core with three working
// channels (8), each a pair of tubes joined at the bottom: coolant goes down the right-hand tube
// of a pair from the inlet header (y 145) and rises, heated, in the left-hand one to the outlet
// header (y 78).
void draw_reactor(Canvas& canvas) {
    const Colour wall = White;
    fill_rectangle(canvas, {31, 170}, {109, 252}, DarkGrey); // core
    for (int y = 176; y <= 246; y += 10) line(canvas, {31, y}, {109, y}, Black);
    rectangle(canvas, {31, 169}, {109, 253}, Brown);
    line(canvas, {30, 64}, {30, 270}, wall);
    line(canvas, {110, 64}, {110, 270}, wall);
    arc(canvas, {{70, 64}, 40, 18}, kPi, 2 * kPi, wall);
    arc(canvas, {{70, 270}, 40, 14}, 0, kPi, wall);
    line(canvas, {26, 64}, {114, 64}, wall); // flange of the head
    // Control rod drives on the head.
    for (const int x : {56, 82}) {
        fill_rectangle(canvas, {x - 2, 36}, {x + 2, 47}, LightGrey);
        line(canvas, {x, 48}, {x, 70}, LightGrey);
    }
    label(canvas, {65, 20}, '7');
    label(canvas, {52, 205}, '8');
}

// Steam generator (9): a vertical vessel. Hot coolant from the reactor enters on the left (y 78),
// gives up its heat in the coil and leaves on the left (y 136); feed water enters at the bottom
// (x 252) and steam leaves at the top (x 236).
void draw_steam_generator(Canvas& canvas) {
    const Colour wall = LightCyan;
    // Water below the level mark, steam above it.
    fill_rectangle(canvas, {232, 96}, {262, 142}, Blue);
    fill_disc_rows(canvas, {247, 142}, 15, 142, 157, Blue);
    line(canvas, {232, 96}, {262, 96}, LightBlue);
    // The coil, a serpentine from the hot inlet down to the cold outlet.
    Point at{231, 78};
    for (int pass = 0; pass < 8; ++pass) {
        const int y = 78 + 7 * pass;
        const Point end{pass % 2 == 0 ? 258 : 236, y};
        line(canvas, {at.x, y}, end, LightRed);
        if (pass < 7) line(canvas, end, {end.x, y + 7}, LightRed);
        at = end;
    }
    polyline(canvas, {at, {at.x, 136}, {231, 136}}, LightRed);
    line(canvas, {231, 73}, {231, 142}, wall);
    line(canvas, {263, 73}, {263, 142}, wall);
    arc(canvas, {{247, 73}, 16, 16}, kPi, 2 * kPi, wall);
    arc(canvas, {{247, 142}, 16, 16}, 0, kPi, wall);
    label(canvas, {270, 96}, '9');
}

// Turbine (1): steam enters the narrow high-pressure end at the top left (x 358) and leaves the
// wide exhaust end at the bottom right (x 418) for the condenser. Its steam path is the black
// rectangle x 359..417, y 75..134, where the animation's sweep runs; blade rows flank it.
void draw_turbine(Canvas& canvas) {
    const std::vector<Point> casing = {{358, 74}, {418, 74}, {434, 135}, {342, 135}};
    fill_polygon(canvas, casing, DarkGrey);
    fill_rectangle(canvas, {359, 75}, {417, 134}, Black);
    for (int y = 80; y <= 130; y += 6) {
        const int reach = (y - 74) * 16 / 61;
        line(canvas, {358 - reach + 1, y}, {356, y}, LightGrey);
        line(canvas, {420, y}, {418 + reach - 1, y}, LightGrey);
    }
    rectangle(canvas, {358, 74}, {418, 135}, LightGrey);
    polygon(canvas, casing, White);
    label(canvas, {328, 98}, '1');
}

// Generator (2), on the turbine's shaft, and its line out to the grid through a transformer.
void draw_generator(Canvas& canvas) {
    for (int y = 103; y <= 107; ++y) line(canvas, {428, y}, {469, y}, LightGrey);
    const Point centre{490, 105};
    fill_circle(canvas, centre, 20, Black);
    circle(canvas, centre, 20, White);
    circle(canvas, centre, 16, LightGrey);
    text(canvas, {485, 98}, "G", Yellow);
    label(canvas, {485, 70}, '2');
    // Transformer and the line to the grid.
    line(canvas, {511, 105}, {537, 105}, Yellow);
    circle(canvas, {545, 105}, 8, Yellow);
    circle(canvas, {556, 105}, 8, Yellow);
    line(canvas, {565, 105}, {598, 105}, Yellow);
    // A transmission tower at the end of the line.
    polyline(canvas, {{600, 140}, {610, 80}, {620, 140}}, LightGrey);
    polyline(canvas, {{603, 122}, {617, 122}}, LightGrey);
    polyline(canvas, {{598, 90}, {622, 90}}, LightGrey);
    polyline(canvas, {{600, 100}, {620, 100}}, LightGrey);
    for (const int x : {598, 622}) line(canvas, {x, 90}, {x, 94}, Yellow);
    line(canvas, {598, 105}, {600, 105}, Yellow);
}

// Condenser (3) under the turbine, with the condensate (4) collector below it. The turbine
// exhaust comes in at the top (x 418); condensate leaves the collector at the bottom (x 420).
void draw_condenser(Canvas& canvas) {
    const Colour wall = LightCyan;
    rectangle(canvas, {396, 194}, {446, 232}, wall);
    // Cooling-water tube bundle.
    for (int y = 202; y <= 224; y += 7)
        for (int x = 404; x <= 438; x += 7) circle(canvas, {x, y}, 2, LightBlue);
    // Collector: a horizontal drum, half full.
    fill_rectangle(canvas, {403, 253}, {437, 262}, Blue);
    fill_disc_rows(canvas, {403, 253}, 8, 253, 262, Blue);
    fill_disc_rows(canvas, {437, 253}, 8, 253, 262, Blue);
    arc(canvas, {{403, 253}, 9, 9}, 0.5 * kPi, 1.5 * kPi, wall);
    arc(canvas, {{437, 253}, 9, 9}, -0.5 * kPi, 0.5 * kPi, wall);
    line(canvas, {403, 244}, {437, 244}, wall);
    line(canvas, {403, 262}, {437, 262}, wall);
    label(canvas, {378, 206}, '3');
    label(canvas, {378, 246}, '4');
}

// Cooling water: from the condenser to a cooling tower and back.
void draw_cooling_water(Canvas& canvas) {
    const Colour water = LightBlue;
    polyline(canvas, {{447, 203}, {515, 203}, {515, 350}, {536, 350}}, water);
    polyline(canvas, {{560, 386}, {560, 396}, {470, 396}, {470, 224}, {447, 224}}, water);
    // Arrows show the way the water goes.
    fill_polygon(canvas, {{490, 199}, {497, 203}, {490, 207}}, water);
    fill_polygon(canvas, {{466, 310}, {470, 303}, {474, 310}}, water);
    // Cooling tower: a hyperboloid shell over its basin, with a plume.
    for (int y = 292; y <= 384; ++y) {
        const double from_waist = y - 336.0;
        const double curve = from_waist < 0 ? 10.0 / (44 * 44) : 26.0 / (48 * 48);
        const int half = static_cast<int>(std::lround(16 + curve * from_waist * from_waist));
        canvas.plot(560 - half, y, LightGrey);
        canvas.plot(560 + half, y, LightGrey);
    }
    line(canvas, {534, 292}, {586, 292}, LightGrey);
    fill_rectangle(canvas, {515, 385}, {605, 388}, Blue);
    line(canvas, {512, 384}, {608, 384}, LightGrey);
    // Plume: puffs of vapour drifting off with the wind.
    for (const auto [x, y, size] :
         {std::array{556, 282, 9}, std::array{572, 274, 11}, std::array{592, 266, 9}})
        ellipse(canvas, {{x, y}, static_cast<double>(size), size * 0.5}, DarkGrey);
}

// Pipes, each drawn as the run of straight pieces a pipe fitter would lay.
void draw_pipes(Canvas& canvas) {
    // Circulation pump to the reactor's inlet header, down the three right-hand tubes, round the
    // bottom and up the three channels to the outlet header, then on to the steam generator.
    polyline(canvas, {{144, 269}, {144, 145}, {48, 145}}, kPipe);
    polyline(canvas, {{48, 145}, {48, 266}, {40, 266}, {40, 78}}, kPipe);
    polyline(canvas, {{72, 145}, {72, 266}, {65, 266}, {65, 78}}, kPipe);
    polyline(canvas, {{100, 145}, {100, 266}, {91, 266}, {91, 78}}, kPipe);
    polyline(canvas, {{40, 78}, {230, 78}}, kPipe);
    // Cooled coolant from the steam generator back to the circulation pump.
    polyline(canvas, {{230, 136}, {190, 136}}, kPipe);
    polyline(canvas, {{191, 136}, {191, 285}, {155, 285}}, kPipe);
    // Steam line from the steam generator to the turbine.
    polyline(canvas, {{236, 61}, {236, 29}, {358, 29}, {358, 76}}, kPipe);
    // Turbine exhaust to the condenser.
    polyline(canvas, {{418, 135}, {418, 194}}, kPipe);
    polyline(canvas, {{420, 232}, {420, 244}}, kPipe);
    // Condensate from the collector to the feed pump, and feed water on to the steam generator.
    polyline(canvas, {{420, 262}, {420, 310}, {319, 310}}, kPipe);
    polyline(canvas, {{296, 309}, {252, 309}, {252, 158}}, kPipe);
}

// Panel frame and name plate.
void draw_panel(Canvas& canvas) {
    rectangle(canvas, {7, 1}, {637, 477}, Blue);
    rectangle(canvas, {9, 3}, {635, 475}, DarkGrey);
    rectangle(canvas, {22, 392}, {206, 464}, DarkGrey);
    rectangle(canvas, {24, 394}, {204, 462}, Blue);
    draw_atom(canvas, {28, 398});
    text(canvas, {104, 414}, "AEC", LightCyan, 4); // АЕС, the nuclear power plant
}

} // namespace

Canvas draw_diagram() {
    Canvas canvas({5, -1});
    draw_panel(canvas);
    draw_reactor(canvas);
    draw_steam_generator(canvas);
    draw_turbine(canvas);
    draw_generator(canvas);
    draw_condenser(canvas);
    draw_cooling_water(canvas);
    pump(canvas, {144, 280}, 11, {0, -1});
    label(canvas, {117, 292}, '6');
    pump(canvas, {307, 310}, 11, {-1, 0});
    label(canvas, {302, 326}, '5');
    draw_pipes(canvas);
    return canvas;
}

} // namespace pictures
