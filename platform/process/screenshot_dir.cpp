// Choosing the directory for the window's screenshots.
#include "process/screenshot_dir.h"

#include "process/data_dir.h"
#include "process/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace screenshot_dir {
namespace {

std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// A user-dirs.dirs value: in double quotes or not, a backslash taking the next character as
// it is, as the shell reads it.
std::string unquoted(const std::string& raw) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < raw.size()) {
            out += raw[++i];
        } else if (!quoted && (c == ' ' || c == '\t' || c == '#')) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

// A directory takes a file when one can be made there: permission bits do not bind root, and a
// read-only mount does not show in them.
bool can_make_file_in(const std::filesystem::path& dir) {
    std::string probe = (dir / ".npp-mnemo-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// user-dirs.dirs holds a line for each of a few directories: anything larger is not one.
constexpr off_t largest_user_dirs = off_t{64} * 1024;

// The text of a regular file of a sane size: a FIFO there would be waited on for ever, and a
// link to /dev/zero read without end.
std::optional<std::string> read_regular(const std::filesystem::path& path) {
    struct stat st {};
    const int fd = input_file::open_regular(path.c_str(), st);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    if (st.st_size <= largest_user_dirs) {
        text.emplace(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < text->size()) {
            const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got < text->size()) text.reset(); // cut short as it was read
    }
    ::close(fd);
    return text;
}

// Each file read at the first time it is asked for: the folders of the session do not change
// while it lasts, and F12 need not touch the disk for them again.
std::optional<std::string> read_once(const std::filesystem::path& path) {
    static std::map<std::filesystem::path, std::optional<std::string>> read;
    const auto [it, first] = read.try_emplace(path);
    if (first) it->second = read_regular(path);
    return it->second;
}

} // namespace

std::optional<std::filesystem::path> pictures_dir(const std::string& user_dirs,
                                                  const std::optional<std::string>& home) {
    std::optional<std::string> value; // the last assignment counts, as when the shell reads it
    std::istringstream lines(user_dirs);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        value = unquoted(line.substr(start + key.size()));
    }
    if (!value) return std::nullopt;
    const std::string prefix = "$HOME";
    if (value->compare(0, prefix.size(), prefix) == 0 &&
        (value->size() == prefix.size() || (*value)[prefix.size()] == '/')) {
        if (!home) return std::nullopt;
        return std::filesystem::path(*home + value->substr(prefix.size())).lexically_normal();
    }
    if (!value->empty() && (*value)[0] == '/')
        return std::filesystem::path(*value).lexically_normal();
    return std::nullopt;
}

Choice choose(const Host& host) {
    std::vector<std::filesystem::path> candidates;
    if (!host.start.empty() && !host.pictures_first) candidates.push_back(host.start);
    std::optional<std::filesystem::path> config;
    if (host.config && !host.config->empty() && (*host.config)[0] == '/')
        config = *host.config;
    else if (host.home)
        config = std::filesystem::path(*host.home) / ".config";
    std::optional<std::filesystem::path> pictures;
    if (config)
        if (const auto text = host.read_text(*config / "user-dirs.dirs"))
            pictures = pictures_dir(*text, host.home);
    if (!pictures && host.home) pictures = std::filesystem::path(*host.home) / "Pictures";
    if (pictures) candidates.push_back(*pictures);
    if (!host.start.empty() && host.pictures_first) candidates.push_back(host.start);
    if (host.home) candidates.push_back(*host.home);

    Choice c;
    for (const auto& dir : candidates) {
        if (std::find(c.tried.begin(), c.tried.end(), dir) != c.tried.end()) continue;
        c.tried.push_back(dir);
        if (host.writable(dir)) {
            c.dir = dir;
            break;
        }
    }
    return c;
}

Host host_here(bool pictures_first) {
    return {data_dir::start_directory(),
            environment("HOME"),
            environment("XDG_CONFIG_HOME"),
            read_once,
            can_make_file_in,
            pictures_first};
}

std::string nowhere_message(const Choice& choice) {
    std::string line = "cannot save the screen: no directory takes a new file (tried ";
    for (std::size_t i = 0; i < choice.tried.size(); ++i) {
        if (i > 0) line += ", ";
        line += choice.tried[i].string();
    }
    if (choice.tried.empty()) line += "none";
    line += ")";
    return line;
}

} // namespace screenshot_dir
