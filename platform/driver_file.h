// Reading vga.drv into the adapter.
#pragma once

#include <string>

namespace driver_file {

// Loads the driver file at path into the adapter's fonts and palette. Returns 0, or the
// graphics error: -3 missing, -4 damaged or cut short, -18 another version.
int load(const std::string& path);

} // namespace driver_file
