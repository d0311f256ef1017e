// Files the port writes for the person running it, whole or not at all: each is written beside
// its name under a temporary one, and takes its name only once every byte is on the disk.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace output_file {

// Puts a file holding bytes at path, in place of any file there, which a reader sees whole
// until the new one is there whole. A symbolic link to a file is followed; a name that is
// something other than a file (a directory, a device, a FIFO) is refused. False with the reason
// when the file could not be written; whatever was at path is then as it was.
bool replace(const std::string& path, std::string_view bytes, std::string& error);

// Writes bytes to a new file in dir, under the first of name(1), name(2) ... that names nothing
// there, not even a symbolic link: true with its name in path. False with the reason when it
// could not be written, path then the name it was to have; nothing is left in dir.
bool create_new(const std::filesystem::path& dir, const std::function<std::string(int)>& name,
                std::string_view bytes, std::filesystem::path& path, std::string& error);

} // namespace output_file
