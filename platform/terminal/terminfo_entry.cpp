// Where unibilium looks for a terminal's entry, looked at with stat alone.
#include "terminal/terminfo_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace terminfo_entry {
namespace {

// The directories Debian's unibilium was built to look in when nothing else names any.
constexpr std::string_view system_dirs = "/etc/terminfo:/lib/terminfo:/usr/share/terminfo:"
                                         "/usr/lib/terminfo:/usr/local/share/terminfo:"
                                         "/usr/local/lib/terminfo";

void add_system(std::vector<std::string>& dirs) {
    for (std::size_t at = 0; at <= system_dirs.size();) {
        const std::size_t end = std::min(system_dirs.find(':', at), system_dirs.size());
        dirs.emplace_back(system_dirs.substr(at, end - at));
        at = end + 1;
    }
}

void add_list(std::string_view list, std::vector<std::string>& dirs) {
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        if (end == at)
            add_system(dirs);
        else
            dirs.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
}

// Every directory in the order of the search. Some versions of unibilium stop earlier (after
// $TERMINFO_DIRS, or at an entry they cannot read): looking on costs only a stat.
std::vector<std::string> search() {
    std::vector<std::string> dirs;
    if (const char* v = std::getenv("TERMINFO")) dirs.emplace_back(v);
    if (const char* v = std::getenv("HOME")) dirs.emplace_back(std::string(v) + "/.terminfo");
    if (const char* v = std::getenv("TERMINFO_DIRS")) add_list(v, dirs);
    add_system(dirs);
    return dirs;
}

const char* kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

std::optional<Unread> unread(const std::string& term) {
    if (term.empty() || term[0] == '.' || term.find('/') != std::string::npos) return std::nullopt;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    for (const std::string& dir : search()) {
        const auto entry = [&](std::string_view letter) {
            std::string path = dir;
            path += '/';
            path += letter;
            path += '/';
            path += term;
            return path;
        };
        // The first letter's directory, and the one named by its code in hexadecimal (macOS's).
        for (const std::string& path : {entry(std::string_view(term.data(), 1)), entry(hex)}) {
            struct stat found {};
            // Followed as open follows it; none there, or not to be looked at, is not opened.
            if (::stat(path.c_str(), &found) != 0) continue;
            if (!S_ISREG(found.st_mode)) return Unread{path, kind(found.st_mode)};
            // Some versions pass over a file they cannot open, to the next.
            if (::access(path.c_str(), R_OK) == 0) return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace terminfo_entry
