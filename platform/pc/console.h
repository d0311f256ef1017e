// The console's side of the program's standard output, and the hook that hands it over.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Bytes the program wrote to standard output: to the emulated screen once the display is
// open, before that to the host terminal as UTF-8.
void standard_output(std::string_view bytes);

// From now on the program's stdout is an unbuffered stream whose bytes go to standard_output,
// as DOS's console device took them. Not the console's own: the start of the build provides it
// (start/standard_output.cpp natively, page/page_output.cpp in the page), as the two runtimes
// hand a stream's bytes over differently.
void catch_standard_output();

std::uint8_t attribute();
int stdout_column();

} // namespace console
