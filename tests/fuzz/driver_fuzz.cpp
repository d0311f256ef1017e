// Drives the driver-file loader with arbitrary files: only a whole, good file loads, and then
// exactly as it is written; any other is refused with the error its fault calls for and leaves
// the fonts and palette as they were.
#include "fuzz/scratch_dir.h"

#include "pc/driver_file.h"
#include "pc/driver_format.h"
#include "pc/machine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// What the loader fills in: the palette as bytes of the file, then the two fonts.
std::vector<std::uint8_t> loaded_state() {
    const vga::Adapter& a = pc::machine.video;
    std::vector<std::uint8_t> s;
    for (const std::uint32_t rgb : a.palette)
        s.insert(s.end(), {static_cast<std::uint8_t>(rgb >> 16),
                           static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)});
    s.insert(s.end(), a.fonts.f8.begin(), a.fonts.f8.end());
    s.insert(s.end(), a.fonts.f16.begin(), a.fonts.f16.end());
    return s;
}

// The driver that the build made from the console fonts: it must load.
const std::vector<std::uint8_t>& built_driver() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(NPP_RUN_DIR "/vga.drv", std::ios::binary);
        std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), {});
        check(b.size() == driver_format::file_size);
        return b;
    }();
    return bytes;
}

// The documented answer for a file: -4 not a driver or damaged, -18 a driver of another
// version, 0 a whole driver with a good checksum.
int expected_result(const std::uint8_t* data, std::size_t size) {
    using namespace driver_format;
    if (size < palette_at || std::memcmp(data, magic.data(), magic.size()) != 0) return -4;
    if ((data[version_at] | data[version_at + 1] << 8) != version) return -18;
    if (size != file_size) return -4;
    std::uint32_t stored = 0;
    for (int k = 3; k >= 0; --k) stored = stored << 8 | data[checksum_at + k];
    return stored == checksum(data, checksum_at) ? 0 : -4;
}

// Loads one file and checks the answer, and what was loaded or left as it was.
void load_and_check(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> before = loaded_state();
    const driver_file::Result loaded =
        driver_file::load(fuzzing::write_input("vga.drv", data, size));
    const int result = loaded.error;
    check((result == 0) == loaded.reason.empty()); // the fuzzer's file is always there
    check(result == expected_result(data, size));
    const std::vector<std::uint8_t> after = loaded_state();
    if (result == 0) {
        check(pc::machine.video.loaded);
        check(std::equal(after.begin(), after.end(), data + driver_format::palette_at));
    } else {
        check(after == before);
    }
    if (size == built_driver().size() && std::equal(data, data + size, built_driver().begin()))
        check(result == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool built_loads = [] {
        const auto& b = built_driver();
        return driver_file::load(fuzzing::write_input("vga.drv", b.data(), b.size())).error == 0;
    }();
    check(built_loads);

    load_and_check(data, size);
    // A mutated palette or font seldom keeps its checksum: the same file with the checksum made
    // good must load, whatever its colours and glyphs.
    using namespace driver_format;
    if (size == file_size) {
        std::vector<std::uint8_t> mended(data, data + size);
        const std::uint32_t sum = checksum(mended.data(), checksum_at);
        for (int k = 0; k < 4; ++k)
            mended[checksum_at + k] = static_cast<std::uint8_t>(sum >> 8 * k);
        load_and_check(mended.data(), mended.size());
    }
    return 0;
}
