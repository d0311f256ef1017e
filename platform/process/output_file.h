// Files the port writes for the person running it, whole or not at all: each is written beside
// its name under a temporary one, and takes its name only once every byte is on the disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace output_file {

// Puts a file holding bytes at path, in place of any file there, which a reader sees whole
// until the new one is there whole. A symbolic link to a file is followed, as the kernel's
// protected_symlinks rule lets a link be followed: not one in a sticky world-writable directory
// (/tmp) that neither this process's user nor the directory's owner owns, which is refused as
// a name that is something other than a file (a directory, a device, a FIFO) is. False with
// the reason when the file could not be written; whatever was at path is then as it was.
bool replace(const std::string& path, std::string_view bytes, std::string& error);

// Why replace would refuse path for a link on the way that is not followed: empty when none is.
std::string refused_link(const std::string& path);

// Writes bytes to a new file in dir, under the first of name(1), name(2) ... that names nothing
// there, not even a symbolic link: true with its name in path. False with the reason when it
// could not be written, path then the name it was to have; nothing is left in dir.
bool create_new(const std::filesystem::path& dir, const std::function<std::string(int)>& name,
                std::string_view bytes, std::filesystem::path& path, std::string& error);

// The temporary file an output is written under (output_file.cpp).
class Temporary;

// A file made as it goes (a recording), whole or not at all, as replace puts a file: its bytes
// go to a temporary file of its own beside the name, which takes the name only once complete,
// and is removed when the file is not finished.
class Stream {
  public:
    // nullptr, with the reason, when the name is refused as replace refuses it or the
    // temporary cannot be made.
    static std::unique_ptr<Stream> open(const std::string& path, std::string& error);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Bytes to the file, gathered and written in chunks: false, with errno's value in
    // failure(), when they cannot be written; the file is then abandoned.
    bool write(const void* data, std::size_t size);
    // Every byte written and flushed to the disk, the file closed and given its name: false
    // with the reason when not, and then nothing is left.
    bool finish(std::string& error);
    // No file: the temporary removed.
    void abandon();

    // The errno of the write that failed, else 0.
    int failure() const { return failure_; }

  private:
    Stream();
    bool flush();

    std::filesystem::path target_; // the file that takes the bytes: path, or the file it links to
    std::unique_ptr<Temporary> temp_;
    std::vector<unsigned char> buffer_;
    int failure_ = 0;
};

} // namespace output_file
