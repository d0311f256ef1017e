// Choosing the directory the program's files are read from, and moving into it.
#include "data_dir.h"

#include "display.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifndef NPP_DATA_DIR
#error "NPP_DATA_DIR: the installed data directory, set by the build"
#endif

namespace data_dir {
namespace {

// Set by enter() before it changes directory; empty until then, or when the current directory
// could not be read.
std::filesystem::path started_in;

// The same directory by its spelling: "." and a trailing slash aside.
std::filesystem::path plain(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    // A normalised "/a/b/" has an empty filename, so its parent path "/a/b" drops the slash; the
    // root "/" has no relative part and is kept.
    if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
    return n;
}

// Compares spelling only, so a directory reached through a symbolic link counts as a second place.
bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) {
    return plain(a) == plain(b);
}

} // namespace

Choice choose(const std::optional<std::filesystem::path>& given,
              const std::filesystem::path& current, const std::filesystem::path& installed,
              const std::function<bool(const std::filesystem::path&)>& has_driver) {
    // A given directory is the only candidate: without the driver it is still returned, with found
    // false and no fallback.
    if (given) return {*given, has_driver(*given), {*given}};
    Choice c{current, false, {current}};
    if (has_driver(current)) {
        c.found = true;
        return c;
    }
    // Looking here again would make the message name one directory twice.
    if (same_place(installed, current)) return c;
    c.looked.push_back(installed);
    if (has_driver(installed)) {
        c.dir = installed;
        c.found = true;
    }
    return c;
}

std::string not_found_message(const Choice& choice) {
    std::string line = host::program_name;
    line += ": vga.drv is not in ";
    for (std::size_t i = 0; i < choice.looked.size(); ++i) {
        if (i > 0) line += " or ";
        line += choice.looked[i].string();
    }
    line += " (--data DIR names the directory that holds vga.drv, 191.bmp and 58.bmp)";
    return line;
}

bool enter(const std::optional<std::filesystem::path>& given, std::string& error) {
    std::error_code ec;
    started_in = std::filesystem::current_path(ec);
    if (ec) started_in.clear(); // the directory is gone: relative paths stay as they are
    if (given && !std::filesystem::is_directory(*given, ec)) {
        error = "--data " + given->string() + ": " +
                (ec ? ec.message() : std::string("not a directory"));
        return false;
    }
    // With no known start, "." stands for the current directory.
    const Choice c = choose(given, started_in.empty() ? "." : started_in, NPP_DATA_DIR,
                            [](const std::filesystem::path& dir) {
                                std::error_code e;
                                return std::filesystem::is_regular_file(dir / "vga.drv", e);
                            });
    // A missing driver only brings this message; the move is still made. When neither place has
    // it, c.dir is the current directory.
    if (!c.found) std::fprintf(stderr, "%s\n", not_found_message(c).c_str());
    if (::chdir(c.dir.c_str()) != 0) {
        if (given) {
            error = "--data " + given->string() + ": " + std::strerror(errno);
            return false;
        }
        // The installed directory held vga.drv a moment ago: run where we are, and say so.
        std::fprintf(stderr, "%s: %s: %s\n", host::program_name, c.dir.c_str(),
                     std::strerror(errno));
    }
    return true;
}

const std::filesystem::path& start_directory() {
    return started_in;
}

std::string from_start(const std::string& path) {
    // Needed because enter() has moved the process. From "/home/u", "out/a.png" becomes
    // "/home/u/out/a.png"; an absolute path replaces the start, and an empty start leaves the path
    // unchanged.
    return (started_in / path).string();
}

} // namespace data_dir
