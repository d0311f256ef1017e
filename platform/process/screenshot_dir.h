// Where the window's screenshots go: the directory the run started in when it can take a file,
// else the person's pictures directory, else the home directory; or, for a window started from
// the desktop, whose start directory is no one's choice, the pictures directory first.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace screenshot_dir {

// What the choice depends on, given by the caller so that the choice itself is plain.
struct Host {
    std::filesystem::path start;       // where the run started
    std::optional<std::string> home;   // $HOME
    std::optional<std::string> config; // $XDG_CONFIG_HOME
    // The text of a file, or nothing when it can't be read.
    std::function<std::optional<std::string>(const std::filesystem::path&)> read_text;
    // Whether a new file can be made in the directory.
    std::function<bool(const std::filesystem::path&)> writable;
    bool pictures_first = false; // the pictures directory before the start directory
};

struct Choice {
    std::optional<std::filesystem::path> dir; // nothing when no place takes a file
    std::vector<std::filesystem::path> tried; // in order, for the message when none did
};

// XDG_PICTURES_DIR of a user-dirs.dirs file, "$HOME/..." expanded; nothing when the file does
// not set it to an absolute path.
std::optional<std::filesystem::path> pictures_dir(const std::string& user_dirs,
                                                  const std::optional<std::string>& home);

// The start directory; else XDG_PICTURES_DIR from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs;
// else ~/Pictures; else ~: the first of them that is writable. With pictures_first, the
// pictures directory comes before the start directory.
Choice choose(const Host& host);

// What the choice depends on for this process: its start directory, environment and file
// system. user-dirs.dirs is read only when it is a regular file of a sane size (a FIFO there
// is never waited on), and only the first time it is asked for.
Host host_here(bool pictures_first = false);

// What is told (after the program's name) when no directory took the screenshot, naming those
// tried.
std::string nowhere_message(const Choice& choice);

} // namespace screenshot_dir
