// The file the program last opened to read, noted by the fopen it calls (stdio_wrap.cpp, and
// the page's page/file_watch.cpp): the picture read last is the one the screen shows, the
// menu's background or the diagram, from which the displays tell the program's screens apart.
#pragma once

namespace last_read {

// The program opened path for reading, with success.
void note(const char* path);

// The name it last opened so, as it gave it; empty before any.
const char* name();

// How many files it has opened so: a picture read anew, even the same one, is a new count.
unsigned long count();

} // namespace last_read
