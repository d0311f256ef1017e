// The canvas the pictures are drawn on, and the screen colours and points they are drawn with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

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

} // namespace pictures
