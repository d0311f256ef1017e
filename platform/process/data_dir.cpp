// Choosing the directory the program's files are read from, and moving into it.
#include "process/data_dir.h"

#include "process/report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#if !defined(NPP_DATA_DIR) || !defined(NPP_DATA_DIR_FROM_BINARY)
#error "NPP_DATA_DIR and NPP_DATA_DIR_FROM_BINARY: the installed data directory, set by the build"
#endif

namespace data_dir {
namespace {

std::filesystem::path started_in;
int start_unknown = 0; // why the directory the run started in is not known, an errno

// The same directory by its spelling: "." and a trailing slash aside.
std::filesystem::path plain(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
    return n;
}

bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) {
    return plain(a) == plain(b);
}

// The directory the executable is in, links resolved; empty when /proc cannot tell.
std::filesystem::path program_directory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The installed data directory: where the build put it, and where it is from the executable,
// so that a program installed under another prefix, or unpacked from its package anywhere,
// still finds its files.
std::vector<std::filesystem::path> installed_places() {
    std::vector<std::filesystem::path> places{NPP_DATA_DIR};
    if (const std::filesystem::path own = program_directory(); !own.empty())
        places.push_back((own / NPP_DATA_DIR_FROM_BINARY).lexically_normal());
    return places;
}

// Whatever it is: a vga.drv that cannot be read is the one the program meets its failure
// with, and the reason is said.
bool holds_driver(const std::filesystem::path& dir) {
    std::error_code e;
    return std::filesystem::exists(std::filesystem::symlink_status(dir / "vga.drv", e));
}

} // namespace

std::filesystem::path installed() {
    const std::vector<std::filesystem::path> places = installed_places();
    const auto found = std::find_if(places.begin(), places.end(), holds_driver);
    return found != places.end() ? *found : places.front();
}

Choice choose(const std::optional<std::filesystem::path>& given,
              const std::filesystem::path& current, const std::filesystem::path& own,
              const std::vector<std::filesystem::path>& installed,
              const std::function<bool(const std::filesystem::path&)>& has_driver) {
    if (given) return {*given, has_driver(*given), {*given}};
    Choice c{current, false, {}};
    std::vector<std::filesystem::path> places{current};
    if (!own.empty()) places.push_back(own);
    places.insert(places.end(), installed.begin(), installed.end());
    for (const auto& d : places) {
        bool seen = false;
        for (const auto& l : c.looked) seen = seen || same_place(l, d);
        if (seen) continue;
        c.looked.push_back(d);
        if (has_driver(d)) {
            c.dir = d;
            c.found = true;
            return c;
        }
    }
    return c;
}

std::string not_found_message(const Choice& choice) {
    std::string line = "vga.drv is not in ";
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
    if (ec) { // the directory is gone: relative paths stay as they are, and take no file
        started_in.clear();
        start_unknown = ec.value();
    }
    if (given && !std::filesystem::is_directory(*given, ec)) {
        error = "--data " + given->string() + ": " +
                (ec ? ec.message() : std::string("not a directory"));
        return false;
    }
    const Choice c = choose(given, started_in.empty() ? "." : started_in, program_directory(),
                            installed_places(), holds_driver);
    if (!c.found) report::warn("%s", not_found_message(c).c_str());
    if (::chdir(c.dir.c_str()) != 0) {
        if (given) {
            error = "--data " + given->string() + ": " + std::strerror(errno);
            return false;
        }
        // The installed directory held vga.drv a moment ago: run where we are, and say so.
        report::warn("%s: %s", c.dir.c_str(), std::strerror(errno));
    }
    return true;
}

const std::filesystem::path& start_directory() {
    return started_in;
}

std::string from_start(const std::string& path) {
    return (started_in / path).string();
}

std::string unreachable(const std::string& path) {
    if (start_unknown == 0 || std::filesystem::path(path).is_absolute()) return {};
    if (start_unknown == ENOENT) return "the directory the run started in is gone";
    return std::string("the directory the run started in: ") + std::strerror(start_unknown);
}

} // namespace data_dir
