// Numbers written into files by hand, little end first as BMP and the PC have them, and the
// colour channels of a 0xRRGGBB pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

inline void put16(std::string& s, std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 2; ++k) s.at(at + k) = static_cast<char>(v >> (8 * k) & 0xFF);
}

inline void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (std::size_t k = 0; k < 4; ++k) s.at(at + k) = static_cast<char>(v >> (8 * k) & 0xFF);
}

// Channel k of a pixel: 0 blue, 1 green, 2 red.
inline int channel(std::uint32_t pixel, int k) {
    return static_cast<int>(pixel >> (8 * k) & 0xFF);
}

} // namespace testing_support
