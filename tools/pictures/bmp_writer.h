// Writing a canvas as a 16-colour BMP file, in the colour order the program reads.
#pragma once

#include "canvas.h"

#include <filesystem>

namespace pictures {

// Writes `canvas` to `path`; on failure says why on standard error and returns false.
bool write_bmp(const std::filesystem::path& path, const Canvas& canvas);

} // namespace pictures
