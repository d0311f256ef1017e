// The files being made: each temporary an output is written under, listed from the moment it
// is created until it has its name or is removed, so that whatever ends the process (a signal,
// memory running out, the normal end) removes those it leaves unfinished.
#pragma once

#include <string>

namespace unfinished {

// A file on the list; empty when it is not (any longer).
struct Entry {
    int slot = -1;
    unsigned generation = 0;
};

// A new file of its own at path: made exclusively (a name taken by anything, a link included,
// gives EEXIST, and nothing is followed or waited for), with mode 0666 less the umask, and
// listed. Its descriptor, or -1 with errno set.
int create(const std::string& path, Entry& entry);

// The file renamed to `to`, replacing what is there or (replace false) only if nothing is:
// off the list once it has the name. 0, or the errno.
int rename(Entry& entry, const char* to, bool replace);

// The file removed, and off the list.
void remove(Entry& entry);

// Every file still on the list removed. for_good: from now on none is made, renamed or
// removed, the caller ending the process (any thread that tries waits for ever).
void remove_all(bool for_good);

// The same from a signal handler, which may have come in the middle of any of the above on its
// own thread: no lock taken.
void remove_all_in_handler();

} // namespace unfinished
