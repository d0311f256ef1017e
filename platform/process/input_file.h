// Opening the files the program reads (vga.drv, the pictures) without ever waiting on one: a
// FIFO or a device where a file should be is refused with a reason, as a missing file is.
#pragma once

#include <sys/stat.h>

namespace input_file {

// Reasons of the port's own, given as errno values beyond the system's: the system has no
// number for "not a regular file". reason() names them, and so does strerror in the program.
inline constexpr int not_regular_file = 0x4E500001;
inline constexpr int is_directory = 0x4E500002;

// The text of an errno value: the port's own reasons, else the system's.
const char* reason(int errnum);

// Opens path for reading. A regular file: its descriptor (blocking, closed on exec), its
// status in `st`. Anything else: -1 with errno set, to the system's reason when it could not
// be opened, to one of the port's own when it is not a regular file. A FIFO with no writer or a
// device is never waited on.
int open_regular(const char* path, struct stat& st);

} // namespace input_file
