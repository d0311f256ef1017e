// Reading vga.drv into the adapter.
#pragma once

#include <string>

namespace driver_file {

// The graphics error of a load (0, -3 missing or not a file that can be read, -4 damaged or
// cut short, -18 another version) and, for a failure, why, for the person who runs the program:
// empty when there is nothing of that name at all, which the start-up's search reports.
struct Result {
    int error = 0;
    std::string reason;
};

// Loads the driver file at path into the adapter's fonts and palette. A FIFO or a device in
// its place is refused without being waited on.
Result load(const std::string& path);

} // namespace driver_file
