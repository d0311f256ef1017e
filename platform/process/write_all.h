// The one loop that writes bytes to a descriptor.
#pragma once

#include <cstddef>

namespace write_all {

// Writes every byte of data to fd, going on after an interruption by a signal: 0, or the errno
// of the failure (EIO when the system takes nothing and gives no reason: asked again, it would
// spin).
int to(int fd, const void* data, std::size_t size);

} // namespace write_all
