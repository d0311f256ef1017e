// The menu background, 58.bmp: a framed panel with a title band, annunciator panels either side,
// the emblem, and a plant on the skyline.
#include "menu_background.h"

#include "atom.h"
#include "font.h"
#include "raster.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace pictures {

namespace {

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

} // namespace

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

} // namespace pictures
