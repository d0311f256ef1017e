// A directory of the fuzzer's own for the files it hands to the code under test: made under
// TMPDIR at the first call, removed when the fuzzer ends.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

inline const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "npp-mnemo-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) std::abort();
        return std::filesystem::path(name);
    }();
    static const bool removed_at_exit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(dir, ignored);
               }) == 0;
    }();
    if (!removed_at_exit) std::abort();
    return dir;
}

// The input written to the file called name in the scratch directory; its path.
inline std::filesystem::path write_input(const char* name, const std::uint8_t* data,
                                         std::size_t size) {
    const std::filesystem::path path = scratch_dir() / name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    return path;
}

} // namespace fuzzing
