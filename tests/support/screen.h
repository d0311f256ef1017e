// What tests compare screens with: the menu's marker image read from 58.bmp, and helpers
// over graphics dumps.
#pragma once

#include "support/run.h"

#include <array>
#include <string>
#include <vector>

namespace testing_support {

// The screen colour of each pixel of a 4-bit BMP picture, top row first.
struct BmpImage {
    int width = 0, height = 0;
    std::vector<std::vector<int>> colour; // [row][column]
};
BmpImage read_bmp(const std::filesystem::path& path);

// The 61 x 61 marker image: the menu background's rectangle (140, 100)-(200, 160) as the
// screen shows it, the background being drawn at (0, -2).
std::array<std::array<int, 61>, 61> marker_image(const std::filesystem::path& menu_bmp);

// A headless run that must end with status 0, its graphics dump read back; `more` are options
// given before --headless.
GraphicsDump graphics_dump_of(const TempDir& dir, const std::string& keys, const std::string& name,
                              const std::vector<std::string>& more = {});

} // namespace testing_support
