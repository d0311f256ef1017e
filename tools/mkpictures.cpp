// Draws the program's two pictures from source, the plant diagram 191.bmp and the menu background
// 58.bmp, checks them against the places the program lights and captures, and writes both files.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kPi = 3.14159265358979323846;

// Screen colour numbers of the 16-colour palette.
enum Colour : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

// The program draws a file pixel of value v in screen colour kSwapRedBlue[v]: BMP palettes keep
// red in bit 0 and blue in bit 2, the screen the other way round. The swap is its own inverse, so
// the same table turns a screen colour into the pixel value to store.
constexpr std::array<std::uint8_t, 16> kSwapRedBlue = {0, 4,  2,  6,  1, 5,  3,  7,
                                                       8, 12, 10, 14, 9, 13, 11, 15};

constexpr bool swap_is_its_own_inverse() {
    for (int v = 0; v < 16; ++v)
        if (kSwapRedBlue[kSwapRedBlue[v]] != v) return false;
    return true;
}
static_assert(swap_is_its_own_inverse());

// RGB of each screen colour number.
constexpr std::array<std::uint32_t, 16> kScreenRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Point {
    int x;
    int y;
};

// A 640 x 480 picture addressed in screen coordinates: the program draws the picture with its
// top-left pixel at `origin`, so the code here uses the very numbers the program draws at.
class Canvas {
  public:
    explicit Canvas(Point origin) : origin_(origin), pixels_(kWidth * kHeight, Black) {}

    bool covers(int x, int y) const {
        const int column = x - origin_.x;
        const int row = y - origin_.y;
        return column >= 0 && column < kWidth && row >= 0 && row < kHeight;
    }
    void plot(int x, int y, Colour colour) {
        if (covers(x, y)) pixels_[index(x - origin_.x, y - origin_.y)] = colour;
    }
    Colour at(int x, int y) const {
        return covers(x, y) ? pixels_[index(x - origin_.x, y - origin_.y)] : Black;
    }
    Colour picture_pixel(int column, int row) const { return pixels_[index(column, row)]; }

  private:
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column);
    }
    Point origin_;
    std::vector<Colour> pixels_;
};

// ---------------------------------------------------------------------------------------------
// Drawing primitives.

void line(Canvas& canvas, Point from, Point to, Colour colour) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int step_x = from.x < to.x ? 1 : -1;
    const int step_y = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    Point at = from;
    while (true) {
        canvas.plot(at.x, at.y, colour);
        if (at.x == to.x && at.y == to.y) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += step_x;
        }
        if (twice <= dx) {
            error += dx;
            at.y += step_y;
        }
    }
}

void polyline(Canvas& canvas, std::initializer_list<Point> points, Colour colour) {
    for (auto p = points.begin(); p + 1 < points.end(); ++p) line(canvas, p[0], p[1], colour);
}

void rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour) {
    polyline(canvas,
             {top_left,
              {bottom_right.x, top_left.y},
              bottom_right,
              {top_left.x, bottom_right.y},
              top_left},
             colour);
}

void fill_rectangle(Canvas& canvas, Point top_left, Point bottom_right, Colour colour) {
    for (int y = top_left.y; y <= bottom_right.y; ++y)
        for (int x = top_left.x; x <= bottom_right.x; ++x) canvas.plot(x, y, colour);
}

void circle(Canvas& canvas, Point centre, int radius, Colour colour) {
    int x = radius;
    int y = 0;
    int error = 1 - radius;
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

// Fills the rows `top` to `bottom` of a disc, so that a vessel can be drawn part full.
void fill_disc_rows(Canvas& canvas, Point centre, int radius, int top, int bottom, Colour colour) {
    for (int y = std::max(top, centre.y - radius); y <= std::min(bottom, centre.y + radius); ++y) {
        const int dy = y - centre.y;
        const int half = static_cast<int>(std::lround(std::sqrt(radius * radius - dy * dy)));
        line(canvas, {centre.x - half, y}, {centre.x + half, y}, colour);
    }
}

void fill_circle(Canvas& canvas, Point centre, int radius, Colour colour) {
    fill_disc_rows(canvas, centre, radius, centre.y - radius, centre.y + radius, colour);
}

// An elliptic arc, turned by `tilt` radians, from angle `from` to `to` (radians, y downwards).
// The curve is sampled densely and thinned so that it comes out one pixel wide.
struct Ellipse {
    Point centre;
    double radius_x;
    double radius_y;
    double tilt = 0.0;
};

void arc(Canvas& canvas, const Ellipse& e, double from, double to, Colour colour) {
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

// Even-odd scan-line fill of a polygon, each row sampled through the middle of its pixels.
void fill_polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour) {
    const auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                                 [](Point a, Point b) { return a.y < b.y; });
    for (int y = low->y; y <= high->y; ++y) {
        const double row = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Point a = corners[k];
            const Point b = corners[(k + 1) % corners.size()];
            if ((a.y <= row) == (b.y <= row)) continue;
            crossings.push_back(a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (int x = static_cast<int>(std::ceil(crossings[k] - 0.5));
                 x <= static_cast<int>(std::floor(crossings[k + 1] - 0.5)); ++x)
                canvas.plot(x, y, colour);
    }
}

void polygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour) {
    for (std::size_t k = 0; k < corners.size(); ++k)
        line(canvas, corners[k], corners[(k + 1) % corners.size()], colour);
}

// A 5 x 7 bitmap font for the digits and the few capitals the pictures use. The Latin capitals
// A, E and C share their shapes with the Cyrillic А, Е and С of the title АЕС.
constexpr std::string_view kFontCharacters = "0123456789ACEG";

// Rows of each glyph, top first; bit 4 is the leftmost column.
constexpr std::array<std::array<std::uint8_t, 7>, kFontCharacters.size()> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, // A
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, // C
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, // E
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, // G
}};

// The rows of a character's glyph; a character not in the font, the blank among them, is empty.
std::array<std::uint8_t, 7> glyph_rows(char c) {
    const std::size_t at = kFontCharacters.find(c);
    return at == std::string_view::npos ? std::array<std::uint8_t, 7>{} : kGlyphs[at];
}

// Writes `letters` with their top-left corner at `at`, each font pixel as a `scale` x `scale`
// block, one cell of 6 x 7 font pixels a character.
void text(Canvas& canvas, Point at, const std::string& letters, Colour colour, int scale = 2) {
    for (const char c : letters) {
        const auto rows = glyph_rows(c);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column) {
                if (!(rows[static_cast<std::size_t>(row)] & (0x10 >> column))) continue;
                const Point corner{at.x + column * scale, at.y + row * scale};
                fill_rectangle(canvas, corner, {corner.x + scale - 1, corner.y + scale - 1},
                               colour);
            }
        at.x += 6 * scale;
    }
}

// An atom, 61 x 61 pixels from `top_left`: a nucleus and three electron orbits.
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

// ---------------------------------------------------------------------------------------------
// The plant diagram, 191.bmp. Its pipes are light green and lie under every dash that the flow
// animation lights; element outlines use other colours so that only pipes are light green.

constexpr Colour kPipe = LightGreen;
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

// ---------------------------------------------------------------------------------------------
// The runs of the flow animation, as the program lights them, to check the pipes against.

// One line that a run lights at each step: from (line, i) to (line, i + reach) for a vertical
// one, from (i, line) to (i + reach, line) for a horizontal one, i being the run's loop variable.
struct Segment {
    bool vertical;
    int line;
    int reach;
};
constexpr Segment on_row(int y, int reach) {
    return {false, y, reach};
}
constexpr Segment on_column(int x, int reach) {
    return {true, x, reach};
}

enum class Test { Greater, Less, LessOrEqual };

struct Run {
    int number;
    int start;
    Test test; // a step happens while `i test bound` holds
    int bound;
    int change;
    int steps; // how many steps the run makes, to catch a mistyped row
    std::vector<Segment> segments;
};

bool step_happens(Test test, int i, int bound) {
    switch (test) {
    case Test::Greater:
        return i > bound;
    case Test::Less:
        return i < bound;
    case Test::LessOrEqual:
        return i <= bound;
    }
    return false;
}

// The ordinary runs of a pass, in order; run 10, the sweep, has a form of its own.
const std::vector<Run>& flow_runs() {
    using T = Test;
    // clang-format off
    static const std::vector<Run> runs = {
        {1,  266, T::Greater,     151, -10, 12, {on_column(144, -10)}},
        {2,  139, T::Greater,      52, -10,  9, {on_row(145, -10)}},
        {3,  145, T::LessOrEqual, 256, +10, 12, {on_column(100, 10), on_column(72, 10),
                                                 on_column(48, 10)}},
        {4,  256, T::Greater,      79, -10, 18, {on_column(91, 10), on_column(65, 10),
                                                 on_column(40, 10)}},
        {5,   40, T::LessOrEqual, 220, +10, 19, {on_row(78, 10)}},
        {6,  220, T::Greater,     185, -10,  4, {on_row(136, 10)}},
        {7,   56, T::Greater,      31,  -5,  5, {on_column(236, -5)}},
        {8,  236, T::Less,        350, +10, 12, {on_row(29, 10)}},
        {9,   31, T::Less,         75,  +5,  9, {on_column(358, 5)}},
        {11, 138, T::Less,        190,  +5, 11, {on_column(418, 5)}},
        {12, 265, T::Less,        310,  +5,  9, {on_column(420, 5)}},
        {13, 420, T::Greater,     330, -10,  9, {on_row(310, -10)}},
        {14, 285, T::Greater,     255, -10,  3, {on_row(309, -10)}},
        {15, 309, T::Greater,     160, -10, 15, {on_column(252, -10)}},
        {16, 138, T::Less,        275, +10, 14, {on_column(191, 10)}},
        {17, 191, T::Greater,     165,  -5,  6, {on_row(285, -5)}},
    };
    // clang-format on
    return runs;
}

// The sweep's rectangle, which the animation leaves black.
constexpr Point kSweepTopLeft{359, 75};
constexpr Point kSweepBottomRight{417, 134};

std::string where(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

void check_segment(const Canvas& diagram, const Run& run, const Segment& s, int i,
                   std::vector<std::string>& faults) {
    for (int along = std::min(i, i + s.reach); along <= std::max(i, i + s.reach); ++along) {
        const int x = s.vertical ? s.line : along;
        const int y = s.vertical ? along : s.line;
        if (diagram.covers(x, y) && diagram.at(x, y) == kPipe) continue;
        faults.push_back("run " + std::to_string(run.number) + ": " + where(x, y) + " has colour " +
                         std::to_string(diagram.at(x, y)) + ", not the pipe's " +
                         std::to_string(kPipe));
    }
}

// Every pixel that an ordinary run lights must be pipe, so that restoring it in the pipe colour
// changes nothing; the sweep's rectangle must be black, since the sweep erases in black.
std::vector<std::string> check_diagram(const Canvas& diagram) {
    std::vector<std::string> faults;
    for (const Run& run : flow_runs()) {
        int steps = 0;
        for (int i = run.start; step_happens(run.test, i, run.bound); i += run.change, ++steps)
            for (const Segment& s : run.segments) check_segment(diagram, run, s, i, faults);
        if (steps != run.steps)
            faults.push_back("run " + std::to_string(run.number) + " makes " +
                             std::to_string(steps) + " steps, not " + std::to_string(run.steps));
    }
    for (int y = kSweepTopLeft.y; y <= kSweepBottomRight.y; ++y)
        for (int x = kSweepTopLeft.x; x <= kSweepBottomRight.x; ++x)
            if (diagram.at(x, y) != Black)
                faults.push_back("sweep: " + where(x, y) + " has colour " +
                                 std::to_string(diagram.at(x, y)) + ", not black");
    return faults;
}

// ---------------------------------------------------------------------------------------------
// The menu background, 58.bmp. The menu captures the emblem at (140..200, 100..160) as its
// selection marker and puts it by XOR beside the selected bar, in columns 140..200 and 380..440,
// rows 110..370; those stay black so that the marker shows exactly the emblem.

constexpr Point kEmblemTopLeft{140, 100};
constexpr int kEmblemSize = 61;
constexpr std::array<int, 2> kMarkerColumns = {140, 380};
constexpr int kMarkerTop = 110;
constexpr int kMarkerBottom = 370;

// A plant on the skyline, in dark colours: reactor building, turbine hall, stack, cooling towers.
void draw_skyline(Canvas& canvas) {
    const int ground = 462;
    line(canvas, {14, ground}, {625, ground}, DarkGrey);
    // Reactor building: a cylinder with a dome.
    fill_rectangle(canvas, {150, 420}, {210, ground - 1}, DarkGrey);
    for (int dy = 0; dy <= 22; ++dy) {
        const int half = static_cast<int>(std::lround(30 * std::sqrt(1 - dy * dy / 484.0)));
        line(canvas, {180 - half, 420 - dy}, {180 + half, 420 - dy}, DarkGrey);
    }
    // Turbine hall with a row of windows.
    fill_rectangle(canvas, {212, 430}, {330, ground - 1}, DarkGrey);
    for (int x = 220; x <= 320; x += 12) fill_rectangle(canvas, {x, 440}, {x + 5, 446}, Blue);
    // Ventilation stack.
    fill_polygon(canvas, {{116, ground}, {120, 376}, {126, 376}, {130, ground}}, DarkGrey);
    for (const int y : {392, 412}) line(canvas, {119, y}, {127, y}, Blue);
    // Power line along the horizon, behind the cooling towers.
    for (const int x : {560, 600})
        polyline(canvas, {{x - 8, ground}, {x, 420}, {x + 8, ground}}, Blue);
    polyline(canvas, {{330, 432}, {560, 424}, {600, 424}, {625, 428}}, Blue);
    // Two cooling towers.
    for (const int middle : {420, 500}) {
        std::vector<Point> shell;
        for (int y = 404; y <= ground; y += 2) {
            const double from_waist = y - 424.0;
            const double curve = from_waist < 0 ? 6.0 / 400 : 16.0 / 1444;
            const int half = static_cast<int>(std::lround(18 + curve * from_waist * from_waist));
            shell.push_back({middle - half, y});
        }
        for (std::size_t k = shell.size(); k-- > 0;)
            shell.push_back({2 * middle - shell[k].x, shell[k].y});
        fill_polygon(canvas, shell, DarkGrey);
        line(canvas, {middle - 18, 432}, {middle + 18, 432}, Blue);
    }
}

// A frame of dark annunciator windows, a few of them lit dimly, as on a control-room panel.
void draw_annunciators(Canvas& canvas, Point top_left, Point bottom_right) {
    rectangle(canvas, top_left, bottom_right, DarkGrey);
    constexpr int kTileWidth = 18;
    constexpr int kTileHeight = 12;
    constexpr int kGap = 6;
    const int columns = (bottom_right.x - top_left.x - kGap) / (kTileWidth + kGap);
    const int rows = (bottom_right.y - top_left.y - kGap) / (kTileHeight + kGap);
    const int margin_x = (bottom_right.x - top_left.x - columns * (kTileWidth + kGap) + kGap) / 2;
    const int margin_y = (bottom_right.y - top_left.y - rows * (kTileHeight + kGap) + kGap) / 2;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const Point corner{top_left.x + margin_x + column * (kTileWidth + kGap),
                               top_left.y + margin_y + row * (kTileHeight + kGap)};
            const Point far{corner.x + kTileWidth - 1, corner.y + kTileHeight - 1};
            const int pattern = (row * 7 + column * 3 + top_left.x) % 11;
            if (pattern == 0) fill_rectangle(canvas, corner, far, Blue);
            if (pattern == 5) fill_rectangle(canvas, corner, far, Brown);
            rectangle(canvas, corner, far, DarkGrey);
        }
}

Canvas draw_menu_background() {
    Canvas canvas({0, -1});
    rectangle(canvas, {5, 2}, {634, 476}, Blue);
    rectangle(canvas, {7, 4}, {632, 474}, DarkGrey);
    // Title band.
    fill_rectangle(canvas, {12, 10}, {627, 84}, Blue);
    rectangle(canvas, {12, 10}, {627, 84}, Cyan);
    text(canvas, {275, 26}, "AEC", LightCyan, 6); // АЕС, the nuclear power plant
    for (const int x : {40, 520}) {
        line(canvas, {x, 47}, {x + 80, 47}, Cyan);
        line(canvas, {x, 51}, {x + 80, 51}, Cyan);
    }
    // Annunciator panels either side, clear of the marker columns.
    draw_annunciators(canvas, {18, 100}, {128, 368});
    draw_annunciators(canvas, {452, 100}, {622, 368});
    draw_atom(canvas, kEmblemTopLeft);
    draw_skyline(canvas);
    return canvas;
}

// The marker columns, outside the emblem itself, must be black over the marker rows.
std::vector<std::string> check_menu_background(const Canvas& background) {
    std::vector<std::string> faults;
    for (const int left : kMarkerColumns)
        for (int y = kMarkerTop; y <= kMarkerBottom; ++y)
            for (int x = left; x < left + kEmblemSize; ++x) {
                const bool in_emblem =
                    left == kEmblemTopLeft.x && y < kEmblemTopLeft.y + kEmblemSize;
                if (!in_emblem && background.at(x, y) != Black)
                    faults.push_back("marker column: " + where(x, y) + " is not black");
            }
    return faults;
}

// ---------------------------------------------------------------------------------------------
// BMP output: 4 bits per pixel, uncompressed, rows bottom-up.

void put_u16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16 * 4;
constexpr std::uint32_t kRowBytes = (kWidth * 4 + 31) / 32 * 4; // 4 bits a pixel, whole words
constexpr std::uint32_t kPixelBytes = kRowBytes * kHeight;

void put_headers(std::vector<std::uint8_t>& out) {
    // File header.
    out.push_back('B');
    out.push_back('M');
    put_u32(out, kHeaderBytes + kPixelBytes);
    put_u32(out, 0);
    put_u32(out, kHeaderBytes);
    // Information header.
    put_u32(out, 40);
    put_u32(out, kWidth);
    put_u32(out, kHeight); // positive: bottom row first
    put_u16(out, 1);       // planes
    put_u16(out, 4);       // bits per pixel
    put_u32(out, 0);       // BI_RGB
    put_u32(out, kPixelBytes);
    put_u32(out, 2835); // 72 dots per inch
    put_u32(out, 2835);
    put_u32(out, 16);
    put_u32(out, 16);
}

// Pixel value v shows in a viewer as the screen colour that the program gives it.
void put_colour_table(std::vector<std::uint8_t>& out) {
    for (const std::uint8_t screen_colour : kSwapRedBlue) {
        const std::uint32_t rgb = kScreenRgb[screen_colour];
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(0);
    }
}

void put_pixels(std::vector<std::uint8_t>& out, const Canvas& canvas) {
    for (int row = kHeight - 1; row >= 0; --row) {
        for (int column = 0; column < kWidth; column += 2) {
            const unsigned left = kSwapRedBlue[canvas.picture_pixel(column, row)];
            const unsigned right = kSwapRedBlue[canvas.picture_pixel(column + 1, row)];
            out.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
        out.resize(out.size() + (kRowBytes - kWidth / 2), 0);
    }
}

std::vector<std::uint8_t> encode_bmp(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPixelBytes);
    put_headers(out);
    put_colour_table(out);
    put_pixels(out, canvas);
    return out;
}

// Writes `bytes` to `path`; on failure says why on standard error and returns false.
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file.fail()) return true;
    std::fprintf(stderr, "mkpictures: cannot write %s: %s\n", path.c_str(),
                 errno != 0 ? std::strerror(errno) : "output error");
    return false;
}

bool report(const char* picture, const std::vector<std::string>& faults) {
    constexpr std::size_t kShown = 10;
    for (std::size_t k = 0; k < std::min(faults.size(), kShown); ++k)
        std::fprintf(stderr, "mkpictures: %s: %s\n", picture, faults[k].c_str());
    if (faults.size() > kShown)
        std::fprintf(stderr, "mkpictures: %s: ... and %zu more\n", picture, faults.size() - kShown);
    return faults.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: mkpictures OUTDIR\n"
                     "draws the diagram 191.bmp and the menu background 58.bmp into OUTDIR\n");
        return 2;
    }
    const Canvas diagram = draw_diagram();
    const Canvas background = draw_menu_background();
    const bool diagram_ok = report("191.bmp", check_diagram(diagram));
    const bool background_ok = report("58.bmp", check_menu_background(background));
    if (!diagram_ok || !background_ok) {
        std::fprintf(stderr, "mkpictures: self-check failed, nothing written\n");
        return 1;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "mkpictures: cannot create %s: %s\n", directory.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (const auto& [name, canvas] :
         {std::pair{"191.bmp", &diagram}, std::pair{"58.bmp", &background}}) {
        const std::filesystem::path path = directory / name;
        if (!write_file(path, encode_bmp(*canvas))) return 1;
    }
    return 0;
}
