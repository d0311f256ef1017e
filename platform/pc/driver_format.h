// The layout of vga.drv, the emulated adapter's driver file: the palette and the two ROM fonts
// of code page 866, behind a magic number and a version, closed by a checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace driver_format {

inline constexpr std::string_view magic{"NPPMVGA\x1A", 8};
inline constexpr std::uint16_t version = 1;

inline constexpr std::size_t version_at = 8;  // u16, little-endian
inline constexpr std::size_t palette_at = 12; // 16 colours x RGB
inline constexpr std::size_t font8_at = palette_at + std::size_t{16} * 3;
inline constexpr std::size_t font16_at = font8_at + std::size_t{256} * 8;
inline constexpr std::size_t checksum_at =
    font16_at + std::size_t{256} * 16; // u32 over all bytes before it
inline constexpr std::size_t file_size = checksum_at + 4;

// FNV-1a: enough to tell a damaged file from a good one.
constexpr std::uint32_t checksum(const unsigned char* data, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// The adapter's 16 colours: the standard VGA palette (6-bit DAC values scaled to 8 bits).
inline constexpr std::array<std::uint32_t, 16> vga_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

} // namespace driver_format
