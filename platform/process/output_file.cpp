// Files written whole or not at all: a temporary file beside the name, written, flushed to the
// disk and closed, then renamed over the name, or linked to it where no name may be replaced.
#include "process/output_file.h"

#include "process/unfinished.h"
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

// As many links in a row as the kernel follows (MAXSYMLINKS).
constexpr int most_links = 40;

constexpr char not_followed[] =
    "a link in a world-writable sticky directory, owned by someone else: not followed";

// The kernel's protected_symlinks rule, which a link we read ourselves escapes: in a sticky
// world-writable directory (/tmp) anyone may plant a link, so one there is followed only by its
// owner, or when the directory's owner made it.
bool may_follow(const struct stat& link, const struct stat& dir) {
    constexpr mode_t open_to_all = S_ISVTX | S_IWOTH;
    return link.st_uid == ::geteuid() || (dir.st_mode & open_to_all) != open_to_all ||
           link.st_uid == dir.st_uid;
}

struct Followed {
    std::filesystem::path end; // the last name reached: no link, unless refused or failed
    struct stat st {};         // its status, when it is there
    int links = 0;             // links followed to reach it
    std::string refused;       // why a link on the way is not followed
    int error = 0;             // the errno of a name that could not be looked at
};

// Where the links from path lead, read link by link as the kernel would follow them for
// open(), each only where may_follow lets it. The directories on the way are the kernel's to
// follow when the file is made.
Followed follow(const std::filesystem::path& path) {
    Followed f;
    f.end = path;
    for (;; ++f.links) {
        if (::lstat(f.end.c_str(), &f.st) != 0) {
            f.error = errno;
            return f;
        }
        if (!S_ISLNK(f.st.st_mode)) return f;
        if (f.links == most_links) {
            f.error = ELOOP;
            return f;
        }
        const std::filesystem::path dir = f.end.has_parent_path() ? f.end.parent_path() : ".";
        struct stat dir_st {};
        if (::stat(dir.c_str(), &dir_st) != 0) {
            f.error = errno;
            return f;
        }
        if (!may_follow(f.st, dir_st)) {
            f.refused =
                f.links == 0 ? not_followed : "it leads to " + f.end.string() + ", " + not_followed;
            return f;
        }
        std::error_code ec;
        const std::filesystem::path named = std::filesystem::read_symlink(f.end, ec);
        if (ec) {
            f.error = ec.value();
            return f;
        }
        f.end = named.is_absolute() ? named : dir / named;
    }
}

// The file that takes the bytes written for path: path itself, or the file that a link there
// names, the link staying; a link that names nothing gives way to the file. False with the
// reason when path names something other than a file, a directory to make it in that is not
// there ("dir/"), or leads through a link that is not followed.
bool target_of(const std::string& path, std::filesystem::path& target, std::string& error) {
    target = path;
    const Followed f = follow(path);
    if (!f.refused.empty()) {
        error = f.refused;
        return false;
    }
    if (f.error == ENOENT && (f.links > 0 || target.has_filename())) return true;
    if (f.error != 0) return failed(error, f.error);
    if (!S_ISREG(f.st.st_mode)) return refused(error, f.st);
    target = f.end;
    return true;
}

} // namespace

// A new file of its own beside the one it is written for, removed again unless it was given a
// name, whatever ends the process meanwhile (see unfinished.h). Its name is ".NAME.XXXXXX",
// hidden as such files are, cut to fit a directory entry.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        unfinished::remove(entry_);
    }

    // False with the reason when the directory takes no new file. The mode is 0666 less the
    // umask, as for any new file: mkstemp would make it 0600.
    bool create(const std::filesystem::path& target, std::string& error) {
        static constexpr char letters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        static std::mt19937 random{std::random_device{}()};
        constexpr std::size_t suffix = 6;
        const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
        const std::string stem =
            "." + target.filename().string().substr(0, NAME_MAX - 2 - suffix) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string file = stem;
            for (std::size_t i = 0; i < suffix; ++i)
                file += letters[random() % (sizeof letters - 1)];
            path_ = (dir / file).string();
            fd_ = unfinished::create(path_, entry_);
            if (fd_ >= 0) return true;
            if (errno != EEXIST) break;
        }
        // A directory such as /proc's says there is no such file of any new name: untrue of
        // a file that is there.
        const int e = errno;
        struct stat st {};
        if (e == ENOENT && ::stat(target.c_str(), &st) == 0) {
            error = "its directory takes no new file";
            return false;
        }
        return failed(error, e);
    }

    // Bytes written: 0, or the errno.
    int append(const void* data, std::size_t size) { return write_all::to(fd_, data, size); }

    // Every byte flushed to the disk, and the file closed: 0, or the errno.
    int complete() {
        const int synced = ::fsync(fd_) == 0 ? 0 : errno;
        const int fd = fd_;
        fd_ = -1;
        const int closed = ::close(fd) == 0 ? 0 : errno;
        return synced ? synced : closed;
    }

    // Every byte on the disk: 0, or the errno.
    int write(std::string_view bytes) {
        const int e = append(bytes.data(), bytes.size());
        return e ? e : complete();
    }

    // Named so, in place of whatever has the name: 0, or the errno.
    int replace(const std::filesystem::path& target) {
        return unfinished::rename(entry_, target.c_str(), true);
    }

    // Given a name that nothing has: 0, or an errno (EEXIST when the name is taken).
    int take_new_name(const std::string& name) {
        if (::link(path_.c_str(), name.c_str()) == 0) return 0; // the temporary name goes
        // A file system without hard links (FAT) may still rename without replacing.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
        return unfinished::rename(entry_, name.c_str(), false);
    }

  private:
    int fd_ = -1;
    std::string path_;
    unfinished::Entry entry_;
};

std::string refused_link(const std::string& path) {
    return follow(path).refused;
}

bool replace(const std::string& path, std::string_view bytes, std::string& error) {
    std::filesystem::path target;
    if (!target_of(path, target, error)) return false;
    Temporary temp;
    if (!temp.create(target, error)) return false;
    if (const int e = temp.write(bytes); e != 0) return failed(error, e);
    if (const int e = temp.replace(target); e != 0) return failed(error, e);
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
    if (!temp.create(path, error)) return false;
    if (const int e = temp.write(bytes); e != 0) return failed(error, e);
    for (;;) {
        const int result = temp.take_new_name(path.string());
        if (result == 0) return true;
        if (result != EEXIST || n == INT_MAX) return failed(error, result);
        path = dir / name(++n);
    }
}

Stream::Stream() = default;
Stream::~Stream() = default;

std::unique_ptr<Stream> Stream::open(const std::string& path, std::string& error) {
    std::unique_ptr<Stream> s(new Stream);
    if (!target_of(path, s->target_, error)) return nullptr;
    s->temp_ = std::make_unique<Temporary>();
    if (!s->temp_->create(s->target_, error)) return nullptr;
    return s;
}

void Stream::abandon() {
    temp_.reset(); // the file removed
}

bool Stream::flush() {
    failure_ = temp_->append(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (failure_ == 0) return true;
    abandon();
    return false;
}

bool Stream::write(const void* data, std::size_t size) {
    if (failure_ != 0 || !temp_) return false;
    if (size >= stream_chunk) {
        // A large write goes straight to the file, after what the buffer holds.
        if (!buffer_.empty() && !flush()) return false;
        failure_ = temp_->append(data, size);
        if (failure_ == 0) return true;
        abandon();
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return buffer_.size() < stream_chunk || flush();
}

bool Stream::finish(std::string& error) {
    if (!temp_) return failed(error, failure_ ? failure_ : EBADF);
    if (!flush()) return failed(error, failure_);
    int e = temp_->complete();
    if (e == 0) e = temp_->replace(target_);
    abandon(); // nothing left to remove when it has its name
    return e == 0 || failed(error, e);
}

} // namespace output_file
