// The files the program opens with fopen to read, its pictures, watched for the page: what the
// screen shows is told by the picture last read (the menu's background or the diagram).
#pragma once

namespace file_watch {

// The name the program last opened a file by, for reading and with success, as it gave it;
// empty before any.
const char* last_read();

} // namespace file_watch
