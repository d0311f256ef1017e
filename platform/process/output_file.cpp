// Files written whole or not at all: a temporary file beside the name, written, flushed to the
// disk and closed, then renamed over the name, or linked to it where no name may be replaced.
#include "process/output_file.h"

#include "process/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace output_file {
namespace {

// What a stream gathers before it writes.
constexpr std::size_t stream_chunk = std::size_t{64} * 1024;

bool failed(std::string& error, int number) {
    error = std::strerror(number);
    return false;
}

// What stands at a name that a file may not take.
bool refused(std::string& error, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return failed(error, EISDIR);
    error = "not a regular file";
    return false;
}

// A new file of its own beside the one it is written for, removed again unless it was given a
// name. Its name is ".NAME.XXXXXX", hidden as such files are, cut to fit a directory entry.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    // False with errno set when the directory takes no new file. The mode is 0666 less the
    // umask, as for any new file: mkstemp would make it 0600.
    bool create(const std::filesystem::path& dir, const std::string& name) {
        static constexpr char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        static std::mt19937 random{std::random_device{}()};
        constexpr std::size_t suffix = 6;
        const std::string stem = "." + name.substr(0, NAME_MAX - 2 - suffix) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string file = stem;
            for (std::size_t i = 0; i < suffix; ++i)
                file += letters[random() % (sizeof letters - 1)];
            const std::string candidate = (dir / file).string();
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Every byte written, flushed to the disk, and the file closed; false with errno set.
    bool write(std::string_view bytes) {
        if (const int e = write_all::to(fd_, bytes.data(), bytes.size()); e != 0) {
            errno = e;
            return false;
        }
        if (::fsync(fd_) != 0) return false;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    const std::string& path() const { return path_; }
    // It has been renamed: nothing is left to remove.
    void renamed() { path_.clear(); }

  private:
    int fd_ = -1;
    std::string path_;
};

// Gives the temporary the name, unless the name is taken: 0, or an errno (EEXIST when taken).
int give_new_name(Temporary& temp, const std::string& path) {
    if (::link(temp.path().c_str(), path.c_str()) == 0) return 0; // the temporary name goes
    // A file system without hard links (FAT) may still rename without replacing.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
        return errno;
    temp.renamed();
    return 0;
}

} // namespace

bool replace(const std::string& path, std::string_view bytes, std::string& error) {
    std::filesystem::path target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return failed(error, errno);
    } else if (S_ISLNK(st.st_mode)) {
        // The file a link names is replaced and the link stays; a link that names nothing
        // gives way to the file.
        if (::stat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return failed(error, errno);
        } else if (!S_ISREG(st.st_mode)) {
            return refused(error, st);
        } else {
            std::error_code ec;
            target = std::filesystem::canonical(path, ec);
            if (ec) return failed(error, ec.value());
        }
    } else if (!S_ISREG(st.st_mode)) {
        return refused(error, st);
    }
    if (!target.has_filename()) return failed(error, EISDIR); // "dir/"
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";

    Temporary temp;
    if (!temp.create(dir, target.filename().string()) || !temp.write(bytes))
        return failed(error, errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0) return failed(error, errno);
    temp.renamed();
    return true;
}

bool create_new(const std::filesystem::path& dir, const std::function<std::string(int)>& name,
                std::string_view bytes, std::filesystem::path& path, std::string& error) {
    // The first name free now, for the message should nothing be written; one taken while the
    // file is written is passed over when the file takes its name.
    int n = 1;
    struct stat st {};
    for (path = dir / name(n); ::lstat(path.c_str(), &st) == 0 && n < INT_MAX;)
        path = dir / name(++n);
    if (errno != ENOENT) return failed(error, errno);
    Temporary temp;
    if (!temp.create(dir, path.filename().string()) || !temp.write(bytes))
        return failed(error, errno);
    for (;;) {
        const int result = give_new_name(temp, path.string());
        if (result == 0) return true;
        if (result != EEXIST || n == INT_MAX) return failed(error, result);
        path = dir / name(++n);
    }
}

std::unique_ptr<Stream> Stream::open(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return nullptr;
    }
    std::unique_ptr<Stream> s(new Stream);
    s->path_ = path;
    s->part_ = path + ".part";
    s->fd_ = ::open(s->part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (s->fd_ < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return s;
}

Stream::~Stream() {
    abandon();
}

void Stream::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(part_.c_str());
}

bool Stream::flush() {
    failure_ = write_all::to(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (failure_ == 0) return true;
    abandon();
    return false;
}

bool Stream::write(const void* data, std::size_t size) {
    if (failure_ != 0 || fd_ < 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return buffer_.size() < stream_chunk || flush();
}

bool Stream::finish(std::string& error) {
    if (fd_ < 0) return failed(error, failure_ ? failure_ : EBADF);
    if (!flush()) return failed(error, failure_);
    if (::fsync(fd_) != 0) {
        const int e = errno;
        abandon();
        return failed(error, e);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(part_.c_str());
        return failed(error, e);
    }
    if (std::rename(part_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        ::unlink(part_.c_str());
        return failed(error, e);
    }
    return true;
}

} // namespace output_file
