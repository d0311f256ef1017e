// Reading vga.drv: magic, version, palette, the 8 x 8 and 8 x 16 fonts, checksum.
#include "pc/driver_file.h"

#include "pc/driver_format.h"
#include "pc/machine.h"
#include "process/input_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace driver_file {

// Reads the whole file into memory and checks magic, version, length and checksum in that order,
// returning at the first failure. The adapter is written only after every check has passed, so a
// failed load leaves its earlier palette and fonts as they were.
Result load(const std::string& path) {
    struct stat st {};
    const int fd = input_file::open_regular(path.c_str(), st);
    if (fd < 0) {
        // Saved at once, because the lstat below may overwrite errno.
        const int e = errno;
        // Nothing of that name at all: the start-up has said already where it looked.
        if (struct stat link{}; e == ENOENT && ::lstat(path.c_str(), &link) != 0) return {-3, ""};
        return {-3, input_file::reason(e)};
    }
    // One byte more than a good file holds tells a file that is too long.
    std::vector<unsigned char> data(driver_format::file_size + 1);
    std::size_t got = 0;
    while (got < data.size()) {
        // A read may deliver fewer bytes than asked, so the loop goes on until end of file or a
        // full buffer.
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return {-3, input_file::reason(e)};
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(got);

    using namespace driver_format;
    // Reading stops one byte past the good size, so for a longer file only st_size tells the real
    // length.
    const std::string length =
        std::to_string(std::max<std::int64_t>(st.st_size, static_cast<std::int64_t>(got)));
    const std::string cut_short =
        "damaged (cut short: " + length + " of " + std::to_string(file_size) + " bytes)";
    if (data.size() < palette_at || !std::equal(magic.begin(), magic.end(), data.begin())) {
        if (data.empty()) return {-4, "damaged (empty)"};
        // A short file whose bytes all agree with the magic counts as cut short: 5 matching bytes
        // give that message, one wrong byte gives bad magic.
        const std::size_t n = std::min(data.size(), magic.size());
        if (!std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), magic.begin()))
            return {-4, "damaged (bad magic)"};
        return {-4, cut_short};
    }
    // Compared before the length, so another version's file of a different size gives -18, not -4.
    if (const unsigned v = data[version_at] | data[version_at + 1] << 8; v != version)
        return {-18, "version " + std::to_string(v) + ", not " + std::to_string(version)};
    if (data.size() < file_size) return {-4, cut_short};
    if (data.size() > file_size)
        return {-4,
                "damaged (too long: " + length + " bytes, not " + std::to_string(file_size) + ")"};
    // The top byte is widened before its shift, since 0x80 << 24 does not fit a signed int.
    const std::uint32_t stored = data[checksum_at] | data[checksum_at + 1] << 8 |
                                 data[checksum_at + 2] << 16 |
                                 std::uint32_t{data[checksum_at + 3]} << 24;
    if (stored != checksum(data.data(), checksum_at)) return {-4, "damaged (checksum)"};

    vga::Adapter& a = pc::machine.video;
    for (int c = 0; c < 16; ++c) {
        // Colour 2, for example, takes its red, green and blue from bytes 18 to 20.
        const unsigned char* rgb = &data[palette_at + static_cast<std::size_t>(c) * 3];
        a.palette[c] = std::uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2];
    }
    std::memcpy(a.fonts.f8.data(), &data[font8_at], a.fonts.f8.size());
    std::memcpy(a.fonts.f16.data(), &data[font16_at], a.fonts.f16.size());
    a.loaded = true;
    a.touch_all(); // every picture of the screen so far was drawn in other colours and glyphs
    return {};
}

} // namespace driver_file
