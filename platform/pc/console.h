// The console's side of the program's standard output, for the host layer that catches it.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Bytes the program wrote to standard output: to the emulated screen once the display is
// open, before that to the host terminal as UTF-8.
void standard_output(std::string_view bytes);

// From now on the program's stdout is an unbuffered stream whose bytes go to standard_output,
// as DOS's console device took them.
void catch_standard_output();

std::uint8_t attribute();
int stdout_column();

} // namespace console
