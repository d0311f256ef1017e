// The MP4 module's log: libavcodec's messages through its callback, the last error kept; and
// standard error turned to a memory file around each call, libx264's own lines read back
// from it.
#include "recording/encoder_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace encoder_log {
namespace {

// The callback may come on libx264's threads.
std::mutex lock;
std::string error_line;
bool out_of_memory = false;
int aside = -1; // the memory file standard error is turned to; -1: it is left as it is

void keep_error(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return;
    const std::lock_guard<std::mutex> hold(lock);
    error_line = std::move(line);
}

void logged(void* context, int level, const char* format, std::va_list arguments) {
    if (level > AV_LOG_ERROR) return; // warnings and chatter
    char line[512];
    int print_prefix = 0; // the line alone, without the context's name in brackets
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &print_prefix);
    keep_error(line);
}

// What reached standard error while it was turned aside: libx264's lines ("x264 [error]:
// malloc of size N failed") kept, the rest (another thread's, say) passed on to `real`.
void read_aside(int real) {
    const off_t size = ::lseek(aside, 0, SEEK_CUR);
    if (size <= 0) return;
    std::string text(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::pread(aside, text.data(), text.size(), 0);
    ::lseek(aside, 0, SEEK_SET);
    if (::ftruncate(aside, 0) != 0 || got <= 0) return;
    text.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + at, end - at);
        at = end;
        if (!line.starts_with("x264 [")) {
            [[maybe_unused]] const ssize_t n = ::write(real, line.data(), line.size());
            continue;
        }
        if (line.find("malloc") != std::string_view::npos) {
            const std::lock_guard<std::mutex> hold(lock);
            out_of_memory = true;
        } else if (line.starts_with("x264 [error]: ")) {
            keep_error("libx264: " + std::string(line.substr(14)));
        }
    }
}

} // namespace

void start() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(logged);
        aside = ::memfd_create("npp-mnemo-encoder-log", MFD_CLOEXEC);
    });
}

Aside::Aside() {
    if (aside < 0) return;
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && ::dup2(aside, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
}

Aside::~Aside() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    read_aside(STDERR_FILENO);
}

bool memory_ran_out() {
    const std::lock_guard<std::mutex> hold(lock);
    return out_of_memory;
}

std::string last_error() {
    const std::lock_guard<std::mutex> hold(lock);
    return error_line;
}

void clear() {
    const std::lock_guard<std::mutex> hold(lock);
    error_line.clear();
    out_of_memory = false;
}

} // namespace encoder_log
