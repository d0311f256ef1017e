// The list of files being made: a fixed table, so that a signal handler can read it without
// taking a lock or allocating. Threads change it under one lock, which the end by a signal
// takes for good before it removes what is listed, so that no file is made after the sweep.
#include "process/unfinished.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

namespace unfinished {
namespace {

// More than are ever made at once: the recording's, a shot's or a dump's, and F12's.
constexpr int slots = 8;

// A slot's word is its generation times two, plus one while it holds a file. Its path is
// written only while it holds none; a reader without the lock that finds the word unchanged
// after reading the path has read it whole.
struct Slot {
    std::atomic<unsigned> word{0};
    char path[PATH_MAX];
};

Slot table[slots];
std::mutex lock; // of whoever changes the table

bool holds(const Entry& e) {
    return e.slot >= 0 && table[e.slot].word.load() == e.generation * 2 + 1;
}

void unlist(Entry& e) {
    table[e.slot].word.store(e.generation * 2);
    e = {};
}

void put_path(Slot& s, const std::string& path) {
    std::atomic_thread_fence(std::memory_order_release); // after the slot was given up
    for (std::size_t i = 0; i <= path.size(); ++i)
        std::atomic_ref<char>(s.path[i]).store(path.c_str()[i], std::memory_order_relaxed);
}

} // namespace

int create(const std::string& path, Entry& entry) {
    entry = {};
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::lock_guard<std::mutex> hold(lock);
    int slot = 0;
    while (slot < slots && (table[slot].word.load() & 1)) ++slot;
    if (slot == slots) {
        errno = EMFILE;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    Slot& s = table[slot];
    const unsigned generation = (s.word.load() >> 1) + 1;
    put_path(s, path);
    s.word.store(generation * 2 + 1, std::memory_order_release);
    entry = {slot, generation};
    return fd;
}

int rename(Entry& entry, const char* to, bool replace) {
    const std::lock_guard<std::mutex> hold(lock);
    if (!holds(entry)) return ENOENT;
    const char* from = table[entry.slot].path;
    if (replace ? ::rename(from, to) != 0
                : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0)
        return errno;
    unlist(entry);
    return 0;
}

void remove(Entry& entry) {
    const std::lock_guard<std::mutex> hold(lock);
    if (!holds(entry)) return;
    ::unlink(table[entry.slot].path);
    unlist(entry);
}

void remove_all(bool for_good) {
    std::unique_lock<std::mutex> hold(lock);
    for (Slot& s : table) {
        const unsigned word = s.word.load();
        if (!(word & 1)) continue;
        ::unlink(s.path);
        s.word.store(word - 1);
    }
    if (for_good) hold.release(); // never given up: the process ends
}

void remove_all_in_handler() {
    for (Slot& s : table) {
        const unsigned word = s.word.load(std::memory_order_acquire);
        if (!(word & 1)) continue;
        char path[PATH_MAX];
        for (std::size_t i = 0; i < sizeof path; ++i)
            if ((path[i] = std::atomic_ref<char>(s.path[i]).load(std::memory_order_relaxed)) ==
                '\0')
                break;
        path[PATH_MAX - 1] = '\0';
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s.word.load(std::memory_order_relaxed) == word) ::unlink(path);
    }
}

} // namespace unfinished
