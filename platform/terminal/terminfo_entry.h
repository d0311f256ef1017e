// The terminfo entry libtermkey would read for a terminal's name, looked for first: unibilium
// opens and reads whatever it finds at an entry's path, and a FIFO or a device there would hold
// the start for ever.
#pragma once

#include <optional>
#include <string>

namespace terminfo_entry {

struct Unread {
    std::string path; // the entry found
    const char* what; // what it is instead of a regular file: "a FIFO", "a device", ...
};

// The first entry for term that unibilium's search would come to ($TERMINFO, ~/.terminfo, each
// directory of $TERMINFO_DIRS, an empty one meaning the system's, then the system's), when it
// is not a regular file; nothing when the entry is one, or there is none, or the name is one
// unibilium looks nowhere for.
std::optional<Unread> unread(const std::string& term);

// A name unibilium refuses without opening anything (it holds a slash): libtermkey then reads
// the keys by the rules of ECMA-48 alone, as for a name without terminfo.
inline constexpr const char* no_terminfo = "npp-mnemo/no-terminfo";

} // namespace terminfo_entry
