// Reading vga.drv: magic, version, palette, the 8 x 8 and 8 x 16 fonts, checksum.
#include "driver_file.h"

#include "driver_format.h"
#include "machine.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace driver_file {

int load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -3;
    // One byte more than a good file holds tells a file that is too long.
    std::vector<unsigned char> data(driver_format::file_size + 1);
    // A file of the right size ends before the buffer is full and sets the stream's fail state, so
    // the count read is used instead.
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<std::size_t>(in.gcount()));

    using namespace driver_format;
    if (data.size() < palette_at || !std::equal(magic.begin(), magic.end(), data.begin()))
        return -4;
    // Tested before the full size, so another version of a different length gives -18, not -4.
    if ((data[version_at] | data[version_at + 1] << 8) != version) return -18;
    if (data.size() != file_size) return -4;
    // Low byte first: 78 56 34 12 (hex) gives 0x12345678. The top byte is widened to unsigned
    // before its shift, keeping it out of an int's sign bit.
    const std::uint32_t stored = data[checksum_at] | data[checksum_at + 1] << 8 |
                                 data[checksum_at + 2] << 16 |
                                 std::uint32_t{data[checksum_at + 3]} << 24;
    if (stored != checksum(data.data(), checksum_at)) return -4;

    // Every check is behind us, so a failed load leaves the adapter untouched.
    vga::Adapter& a = pc::machine.video;
    for (int c = 0; c < 16; ++c) {
        const unsigned char* rgb = &data[palette_at + static_cast<std::size_t>(c) * 3];
        // Packed as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
        a.palette[c] = std::uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2];
    }
    std::memcpy(a.fonts.f8.data(), &data[font8_at], a.fonts.f8.size());
    std::memcpy(a.fonts.f16.data(), &data[font16_at], a.fonts.f16.size());
    a.loaded = true;
    return 0;
}

} // namespace driver_file
